/*
 * Holds the parts of a raster layer and reaches its data through the connection. The raster, name
 * object and workspace are not stored: each request asks the connection for the dataset and passes
 * the question on, so replacing the connection redirects later requests. Make sets up the
 * connection before it builds a default renderer, because that renderer is offered the layer's own
 * raster.
 */
#include "platform/carto/RasterLayer.h"

#include "platform/carto/StretchRenderer.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

static HostClassRegistration registration(CLSID_RasterLayer, &CreateHostObject<RasterLayer>);

HRESULT RasterLayer::Make(const OLECHAR* name, ICartoDataConnection* connection, IRasterRendererOut* renderer,
                          IUnknown** layer) {
    if (layer == nullptr) return E_POINTER;
    *layer = nullptr;
    if (connection == nullptr) return E_INVALIDARG;
    try {
        // Owned by a smart pointer from the start, so an exception further down releases the
        // unfinished layer.
        auto made = ComPtr<RasterLayer>::Attach(new RasterLayer);
        made->name_ = name ? name : u"";
        made->connection_ = ComPtr<ICartoDataConnection>(connection);
        if (renderer) {
            made->renderer_ = ComPtr<IRasterRendererOut>(renderer);
        } else {
            // GetRaster works here only because connection_ is already set. Data that cannot be
            // opened does not stop the layer from being made; the stretch renderer is then left
            // without a raster.
            auto stretch = ComPtr<StretchRenderer>::Attach(new StretchRenderer);
            ComPtr<IRaster> raster;
            if (SUCCEEDED(made->GetRaster(raster.Put())) && raster) stretch->PutRaster(raster.Get());
            made->renderer_ = ComPtr<IRasterRendererOut>(static_cast<IRasterRendererOut*>(stretch.Get()));
        }
        *layer = static_cast<ILayerDataPart*>(made.Detach());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT RasterLayer::GetDefinition(IUnknown** definition) {
    if (definition == nullptr) return E_POINTER;
    // The result is another interface of this same object, so a name or renderer put through the
    // definition changes the layer itself.
    return QueryInterface(IID_ICartoDefinition, reinterpret_cast<void**>(definition));
}

HRESULT RasterLayer::GetLayerFlag(LONG* flag) {
    if (flag == nullptr) return E_POINTER;
    *flag = flag_;
    return S_OK;
}

HRESULT RasterLayer::PutLayerFlag(LONG flag) {
    flag_ = flag;
    return S_OK;
}

HRESULT RasterLayer::GetName(BSTR* name) {
    return String(name_).CopyTo(name);
}

HRESULT RasterLayer::PutName(const OLECHAR* name) {
    // The assignment may allocate, and the exception is turned into a result code so that it does
    // not leave an interface method. A null name is stored as an empty one.
    try {
        name_ = name ? name : u"";
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT RasterLayer::GetKind(BSTR* kind) {
    return String(u"raster").CopyTo(kind);
}

// Drops the connection's error code: callers see a null pointer and answer E_FAIL. GetRaster asks
// the connection itself so that it can return the original code.
ComPtr<IDataset> RasterLayer::OpenDataset() const {
    ComPtr<IDataset> dataset;
    if (connection_) connection_->GetDataset(dataset.Put());
    return dataset;
}

HRESULT RasterLayer::GetRaster(IRaster** raster) {
    if (raster == nullptr) return E_POINTER;
    *raster = nullptr;
    if (!connection_) return E_FAIL;
    ComPtr<IDataset> dataset;
    HRESULT hr = connection_->GetDataset(dataset.Put());
    if (FAILED(hr)) return hr;
    // A dataset that opens but offers no IRasterProvider gives E_FAIL, the same code as a layer
    // without a connection.
    auto provider = ComPtr<IRasterProvider>::QueryFrom(dataset);
    if (!provider) return E_FAIL;
    return provider->GetRaster(raster);
}

HRESULT RasterLayer::GetRenderer(IRasterRendererOut** renderer) {
    if (renderer == nullptr) return E_POINTER;
    renderer_.CopyTo(renderer);
    // S_FALSE tells of a layer without a renderer, such as one created by class id before
    // PutRenderer is called.
    return renderer_ ? S_OK : S_FALSE;
}

HRESULT RasterLayer::PutRenderer(IRasterRendererOut* renderer) {
    // Null is refused, so a renderer once set can be replaced but not removed.
    if (renderer == nullptr) return E_INVALIDARG;
    renderer_ = ComPtr<IRasterRendererOut>(renderer);
    return S_OK;
}

HRESULT RasterLayer::GetDataConnection(ICartoDataConnection** connection) {
    return connection_.CopyTo(connection);
}

HRESULT RasterLayer::PutDataConnection(ICartoDataConnection* connection) {
    if (connection == nullptr) return E_INVALIDARG;
    // Only the connection is exchanged; the renderer stays the same object and is not handed the
    // new raster here.
    connection_ = ComPtr<ICartoDataConnection>(connection);
    return S_OK;
}

HRESULT RasterLayer::PutDimensionFilters(IUnknown* filters) {
    // Null is accepted and clears the filters; PutTimeDefinition treats its argument the same way.
    filters_ = ComPtr<IUnknown>(filters);
    return S_OK;
}

HRESULT RasterLayer::PutTimeDefinition(IUnknown* definition) {
    time_ = ComPtr<IUnknown>(definition);
    return S_OK;
}

HRESULT RasterLayer::GetNameObject(IName** name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    ComPtr<IDataset> dataset = OpenDataset();
    return dataset ? dataset->GetNameObject(name) : E_FAIL;
}

HRESULT RasterLayer::GetWorkspace(IUnknown** workspace) {
    if (workspace == nullptr) return E_POINTER;
    *workspace = nullptr;
    ComPtr<IDataset> dataset = OpenDataset();
    return dataset ? dataset->GetWorkspace(workspace) : E_FAIL;
}

HRESULT RasterLayer::GetCategory(LONG* category) {
    if (category == nullptr) return E_POINTER;
    *category = GPDatasetLayer;
    return S_OK;
}

// The path of the data the layer shows (the workspace's file).
HRESULT RasterLayer::GetCatalogPath(BSTR* path) {
    if (path == nullptr) return E_POINTER;
    *path = nullptr;
    // Without a connection the path is an empty text and the call does not fail for that reason,
    // whereas GetNameObject and GetWorkspace return E_FAIL.
    if (!connection_) return String().CopyTo(path);
    return connection_->GetWorkspacePath(path);
}
