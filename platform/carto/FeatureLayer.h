#pragma once
// A feature layer of the map: points over a NetCDF feature class, with its name, data connection and the flag
// its host keeps. The layer is its own cartographic definition, and stands in as a dataset (of category
// "layer") for the framework's value making.

#include "platform/carto/IFeatureRendererSource.h"
#include "platform/carto/ILayer.h"
#include "platform/carto/ITableLayer.h"
#include "platform/carto/TableLayerState.h"
#include "platform/com/ComObject.h"

class FeatureLayer final : public ComObject<FeatureLayer, ILayerDataPart, ICartoDefinition, ITableLayerCarto,
                                            IDataset, IFeatureRendererSource> {
  public:
    // The kind the map document records.
    static constexpr const char16_t* kKind = u"feature";

    static HRESULT Make(const OLECHAR* name, ICartoDataConnection* connection, IUnknown** layer);

    // ILayerDataPart
    HRESULT GetDefinition(IUnknown** definition) override;
    HRESULT GetLayerFlag(LONG* flag) override;
    HRESULT PutLayerFlag(LONG flag) override;
    // ICartoDefinition
    HRESULT GetName(BSTR* name) override { return state_.GetName(name); }
    HRESULT PutName(const OLECHAR* name) override { return state_.PutName(name); }
    HRESULT GetKind(BSTR* kind) override;
    // ITableLayerCarto
    HRESULT GetTable(ITable** table) override { return state_.GetTable(table); }
    HRESULT GetDataConnection(ICartoDataConnection** connection) override {
        return state_.GetDataConnection(connection);
    }
    HRESULT PutDataConnection(ICartoDataConnection* connection) override {
        return state_.PutDataConnection(connection);
    }
    // IDataset
    HRESULT GetNameObject(IName** name) override { return state_.GetNameObject(name); }
    HRESULT GetWorkspace(IUnknown** workspace) override { return state_.GetWorkspace(workspace); }
    HRESULT GetCategory(LONG* category) override;
    HRESULT GetCatalogPath(BSTR* path) override { return state_.GetCatalogPath(path); }

    // IFeatureRendererSource
    HRESULT GetRenderer(IUnknown** renderer) override;
    HRESULT PutRenderer(IUnknown* renderer) override;

  private:
    TableLayerState state_;
    ComPtr<IUnknown> renderer_;
};
