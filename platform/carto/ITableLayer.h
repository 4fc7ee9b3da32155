#pragma once
// Feature layers and table views of the map: the table (or feature class) they show, opened again from their
// data connection when they were loaded from a map document.

#include "platform/carto/CartoIds.h"
#include "platform/com/IUnknown.h"

struct ICartoDataConnection;
struct ITable;

// A block of the area's interface numbers of its own.
NCGP_CARTO_IID(IID_ITableLayerCarto, 0x100);

struct ITableLayerCarto : IUnknown {
    static constexpr const IID& iid = IID_ITableLayerCarto;
    using base_interface = IUnknown;
    // A failure when the data cannot be opened.
    virtual HRESULT GetTable(ITable** table) = 0;
    virtual HRESULT GetDataConnection(ICartoDataConnection** connection) = 0;
    // Replaces the data connection (and with it the rows the layer shows); E_INVALIDARG for null.
    virtual HRESULT PutDataConnection(ICartoDataConnection* connection) = 0;

  protected:
    ~ITableLayerCarto() = default;
};
