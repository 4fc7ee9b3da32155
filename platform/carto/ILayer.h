#pragma once
// Layers of the map: a layer's data part (its dataset and cartographic definition), the definition's name,
// and the raster layer's raster, renderer and data connection.

#include "platform/carto/CartoIds.h"
#include "platform/com/IUnknown.h"

struct IRaster;
struct IRasterRendererOut;
struct ICartoDataConnection;

struct ICartoDefinition : IUnknown {
    static constexpr const IID& iid = IID_ICartoDefinition;
    using base_interface = IUnknown;
    // The name under which the layer container holds the definition (the layer's name).
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT PutName(const OLECHAR* name) = 0;
    // "raster", "feature" or "table view".
    virtual HRESULT GetKind(BSTR* kind) = 0;

  protected:
    ~ICartoDefinition() = default;
};

struct ILayerDataPart : IUnknown {
    static constexpr const IID& iid = IID_ILayerDataPart;
    using base_interface = IUnknown;
    // The layer's cartographic definition (answering ICartoDefinition).
    virtual HRESULT GetDefinition(IUnknown** definition) = 0;
    // An integer the layer keeps for its host (0 for a new layer).
    virtual HRESULT GetLayerFlag(LONG* flag) = 0;
    virtual HRESULT PutLayerFlag(LONG flag) = 0;

  protected:
    ~ILayerDataPart() = default;
};

struct IRasterLayerCarto : IUnknown {
    static constexpr const IID& iid = IID_IRasterLayerCarto;
    using base_interface = IUnknown;
    // The raster the layer shows, opened again from its data connection when the layer was loaded from a map
    // document. A failure when the data cannot be opened.
    virtual HRESULT GetRaster(IRaster** raster) = 0;

  protected:
    ~IRasterLayerCarto() = default;
};

struct IRasterLayerDefinitionCarto : IUnknown {
    static constexpr const IID& iid = IID_IRasterLayerDefinitionCarto;
    using base_interface = IUnknown;
    // The current renderer; S_FALSE and null when the layer has none.
    virtual HRESULT GetRenderer(IRasterRendererOut** renderer) = 0;
    // E_INVALIDARG for a null renderer: a layer never loses its renderer to nothing.
    virtual HRESULT PutRenderer(IRasterRendererOut* renderer) = 0;
    virtual HRESULT GetDataConnection(ICartoDataConnection** connection) = 0;
    // Replaces the data connection (and with it the raster the layer shows); E_INVALIDARG for null.
    virtual HRESULT PutDataConnection(ICartoDataConnection* connection) = 0;
    // Dimension filters and a time definition that a layer over a multidimensional dataset keeps (objects of
    // the caller's; null removes them).
    virtual HRESULT PutDimensionFilters(IUnknown* filters) = 0;
    virtual HRESULT PutTimeDefinition(IUnknown* definition) = 0;

  protected:
    ~IRasterLayerDefinitionCarto() = default;
};
