#pragma once
// A layer of a feature class joined to a table on a key field of each (the host tool "AddJoin" makes one).
// The map layer library registers CLSID_JoinedFeatureLayer; the framework creates it by class identifier.

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

NCGP_GP_IID(IID_IJoinedLayerDefinition, 900);
NCGP_GP_CLSID(CLSID_JoinedFeatureLayer, 900);

struct IJoinedLayerDefinition : IUnknown {
    static constexpr const IID& iid = IID_IJoinedLayerDefinition;
    using base_interface = IUnknown;
    // Names the layer and its join: the feature class and the table by their dataset paths, their key
    // fields, and whether features without a matching row are kept. A failure, with the reason in *problem,
    // when the data cannot be read or a key field is missing.
    virtual HRESULT Define(const OLECHAR* name, const OLECHAR* featureClass, const OLECHAR* featureKey,
                           const OLECHAR* table, const OLECHAR* tableKey, VARIANT_BOOL keepAll,
                           BSTR* problem) = 0;
    // The join as the map document keeps it (JSON text).
    virtual HRESULT GetDefinitionText(BSTR* text) = 0;

  protected:
    ~IJoinedLayerDefinition() = default;
};
