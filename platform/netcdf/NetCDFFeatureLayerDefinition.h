/*
 * Keeps the settings of a point layer behind plain setters and getters and passes them on when
 * opened. Data source, name and dimension positions live in state_; variable names and row
 * dimensions are kept here and go through the static Store and Give of LayerDefinitionState. Open
 * gives the creator this object itself, not a copy of its settings.
 */
#pragma once
// Host class NetCDFFeatureLayerDefinition (CLSID_NetCDFFeatureLayerDefinition): point features from variables
// of a NetCDF data source, one feature per position along the row dimensions, with the x, y (and z, m)
// variables and one fixed position on every other dimension. It is also the feature class's name object:
// IName::Open makes the feature class from the data source (NetCDFTableDataset).

#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/gp/IDataset.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/LayerDefinitionState.h"

class NetCDFFeatureLayerDefinition final
    : public ComObject<NetCDFFeatureLayerDefinition, ILayerDefinition, IDimensionValueSetter,
                       INetCDFFeatureSettings, IName> {
  public:
    NetCDFFeatureLayerDefinition() = default;

    HRESULT SetDataSource(IUnknown* dataSource) override { return state_.SetDataSource(dataSource); }
    HRESULT GetDataSource(IUnknown** dataSource) override { return state_.GetDataSource(dataSource); }
    HRESULT PutName(BSTR name) override { return state_.PutName(name); }
    HRESULT GetName(BSTR* name) override { return state_.GetName(name); }

    // Both ways of fixing a position write through state_, while the three getters after them read
    // its Selections().
    HRESULT SetValue(BSTR dimension, VARIANT value) override { return state_.SetValue(dimension, value); }
    HRESULT SetIndex(BSTR dimension, LONG index) override { return state_.SetIndex(dimension, index); }
    HRESULT GetDimensionList(IStringArray** names) override {
        return state_.Selections().GetDimensionList(names);
    }
    // This one gives the selected values and GetPropertyB the indexes. The names do not tell them
    // apart, and swapping them would give a caller positions where it expects coordinates.
    HRESULT GetPropertyA(VARIANT* values) override { return state_.Selections().GetValues(values); }
    HRESULT GetPropertyB(VARIANT* indexes) override { return state_.Selections().GetIndexes(indexes); }

    HRESULT SetVariables(IStringArray* v) override { return LayerDefinitionState::Store(v, &variables_); }
    HRESULT GetVariables(IStringArray** v) override { return LayerDefinitionState::Give(variables_, v); }
    HRESULT SetXVariable(BSTR x) override { return LayerDefinitionState::Store(x, &x_); }
    HRESULT GetXVariable(BSTR* x) override { return LayerDefinitionState::Give(x_, x); }
    HRESULT SetYVariable(BSTR y) override { return LayerDefinitionState::Store(y, &y_); }
    HRESULT GetYVariable(BSTR* y) override { return LayerDefinitionState::Give(y_, y); }
    HRESULT SetRowDimensions(IStringArray* d) override { return LayerDefinitionState::Store(d, &rows_); }
    HRESULT GetRowDimensions(IStringArray** d) override { return LayerDefinitionState::Give(rows_, d); }
    HRESULT SetZVariable(BSTR z) override { return LayerDefinitionState::Store(z, &z_); }
    HRESULT GetZVariable(BSTR* z) override { return LayerDefinitionState::Give(z_, z); }
    HRESULT SetMVariable(BSTR m) override { return LayerDefinitionState::Store(m, &m_); }
    HRESULT GetMVariable(BSTR* m) override { return LayerDefinitionState::Give(m_, m); }

    HRESULT Open(IUnknown** object) override;
    // The name string is the same text as GetName gives, since both read it from state_.
    HRESULT GetNameString(BSTR* text) override { return state_.GetName(text); }

  private:
    LayerDefinitionState state_;
    // The member types pick the Store and Give overloads: string lists for the arrays, UTF-16 text
    // for the single names below, which stay empty until set.
    std::vector<std::string> variables_, rows_;
    std::u16string x_, y_, z_, m_;
};
