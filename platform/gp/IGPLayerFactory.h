#pragma once
// The hook behind IGPUtilitiesEx::CreateLayer and the layer side of IGPUtilities::MakeValueFromDataset: the
// map layer library registers CLSID_GPLayerFactory in the class table, and the framework creates it by class
// identifier. When no such class is registered the framework has no layers to offer (REGDB_E_CLASSNOTREG).

#include "platform/com/IUnknown.h"
#include "platform/gp/LayerFactoryIds.h"

struct IDataset;
struct IGPValue;

struct IGPLayerFactory : IUnknown {
    static constexpr const IID& iid = IID_IGPLayerFactory;
    using base_interface = IUnknown;
    // A new layer named `name` over the dataset (a raster dataset gives a raster layer). `kind` and
    // `reserved` are passed as 0. E_INVALIDARG for a dataset of a kind the library makes no layer of.
    virtual HRESULT CreateLayer(IDataset* dataset, LONG kind, const OLECHAR* name, LONG reserved,
                                IUnknown** layer) = 0;
    // A parameter value that holds the layer (a raster layer value for a raster layer): its text is the
    // layer's name, and it carries the layer, its data connection and its definition. S_FALSE and null when
    // the object is no layer of this library.
    virtual HRESULT MakeLayerValue(IUnknown* layer, IGPValue** value) = 0;

  protected:
    ~IGPLayerFactory() = default;
};
