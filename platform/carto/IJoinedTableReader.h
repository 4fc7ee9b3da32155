#pragma once
// Reads the data of a joined layer (CLSID_JoinedTableReader, registered by the features library): the join
// given as the JSON text a joined layer keeps ({"featureClass", "featureKey", "table", "tableKey",
// "keepAll"}).

#include "platform/carto/CartoIds.h"
#include "platform/com/IUnknown.h"

NCGP_CARTO_IID(IID_IJoinedTableReader, 400);
NCGP_CARTO_CLSID(CLSID_JoinedTableReader, 400);

struct IJoinedTableReader : IUnknown {
    static constexpr const IID& iid = IID_IJoinedTableReader;
    using base_interface = IUnknown;
    // S_OK when both datasets open and hold their key fields; a failure with the reason in *problem.
    virtual HRESULT Check(const OLECHAR* join, BSTR* problem) = 0;
    // The joined layer's fields (the feature class's, then the table's, each named after its dataset), its
    // feature count and its first `rows` features, each with the values of its first matching row beside
    // its own; a failure with the reason in *text.
    virtual HRESULT Describe(const OLECHAR* join, LONG rows, BSTR* text) = 0;

  protected:
    ~IJoinedTableReader() = default;
};
