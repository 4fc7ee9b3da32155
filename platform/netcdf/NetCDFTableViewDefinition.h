#pragma once
// Host class NetCDFTableViewDefinition (CLSID_NetCDFTableViewDefinition): a table from variables of a NetCDF
// data source, one row per position along the row dimensions, one fixed position on every other dimension.
// It is also the table's name object: IName::Open makes the table from the data source (NetCDFTableDataset).

#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/gp/IDataset.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/LayerDefinitionState.h"

class NetCDFTableViewDefinition final : public ComObject<NetCDFTableViewDefinition, ILayerDefinition,
                                                         IDimensionValueSetter, INetCDFTableSettings, IName> {
  public:
    NetCDFTableViewDefinition() = default;

    HRESULT SetDataSource(IUnknown* dataSource) override { return state_.SetDataSource(dataSource); }
    HRESULT GetDataSource(IUnknown** dataSource) override { return state_.GetDataSource(dataSource); }
    HRESULT PutName(BSTR name) override { return state_.PutName(name); }
    HRESULT GetName(BSTR* name) override { return state_.GetName(name); }

    HRESULT SetValue(BSTR dimension, VARIANT value) override { return state_.SetValue(dimension, value); }
    HRESULT SetIndex(BSTR dimension, LONG index) override { return state_.SetIndex(dimension, index); }
    HRESULT GetDimensionList(IStringArray** names) override {
        return state_.Selections().GetDimensionList(names);
    }
    HRESULT GetPropertyA(VARIANT* values) override { return state_.Selections().GetValues(values); }
    HRESULT GetPropertyB(VARIANT* indexes) override { return state_.Selections().GetIndexes(indexes); }

    HRESULT SetVariables(IStringArray* v) override { return LayerDefinitionState::Store(v, &variables_); }
    HRESULT GetVariables(IStringArray** v) override { return LayerDefinitionState::Give(variables_, v); }
    HRESULT SetRowDimensions(IStringArray* d) override { return LayerDefinitionState::Store(d, &rows_); }
    HRESULT GetRowDimensions(IStringArray** d) override { return LayerDefinitionState::Give(rows_, d); }

    HRESULT Open(IUnknown** object) override;
    HRESULT GetNameString(BSTR* text) override { return state_.GetName(text); }

  private:
    LayerDefinitionState state_;
    std::vector<std::string> variables_, rows_;
};
