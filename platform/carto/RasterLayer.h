#pragma once
// A raster layer of the map: its name, data connection, renderer and the flag its host keeps. The layer is
// its own cartographic definition, and it stands in as a dataset (of category "layer") for the framework's
// value making.

#include <string>

#include "platform/carto/ICartoDataConnection.h"
#include "platform/carto/ILayer.h"
#include "platform/carto/IRasterRenderer.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IDataset.h"

class RasterLayer final : public ComObject<RasterLayer, ILayerDataPart, ICartoDefinition, IRasterLayerCarto,
                                           IRasterLayerDefinitionCarto, IDataset> {
  public:
    RasterLayer() = default;
    // A layer named `name` over the connection, with a renderer (null: a new stretch renderer without
    // statistics).
    static HRESULT Make(const OLECHAR* name, ICartoDataConnection* connection, IRasterRendererOut* renderer,
                        IUnknown** layer);

    // ILayerDataPart
    HRESULT GetDefinition(IUnknown** definition) override;
    HRESULT GetLayerFlag(LONG* flag) override;
    HRESULT PutLayerFlag(LONG flag) override;
    // ICartoDefinition
    HRESULT GetName(BSTR* name) override;
    HRESULT PutName(const OLECHAR* name) override;
    HRESULT GetKind(BSTR* kind) override;
    // IRasterLayerCarto
    HRESULT GetRaster(IRaster** raster) override;
    // IRasterLayerDefinitionCarto
    HRESULT GetRenderer(IRasterRendererOut** renderer) override;
    HRESULT PutRenderer(IRasterRendererOut* renderer) override;
    HRESULT GetDataConnection(ICartoDataConnection** connection) override;
    HRESULT PutDataConnection(ICartoDataConnection* connection) override;
    HRESULT PutDimensionFilters(IUnknown* filters) override;
    HRESULT PutTimeDefinition(IUnknown* definition) override;
    // IDataset
    HRESULT GetNameObject(IName** name) override;
    HRESULT GetWorkspace(IUnknown** workspace) override;
    HRESULT GetCategory(LONG* category) override;
    HRESULT GetCatalogPath(BSTR* path) override;

  private:
    ComPtr<IDataset> OpenDataset() const;

    std::u16string name_;
    LONG flag_ = 0;
    ComPtr<ICartoDataConnection> connection_;
    ComPtr<IRasterRendererOut> renderer_;
    ComPtr<IUnknown> filters_, time_;
};
