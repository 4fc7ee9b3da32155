/*
 * Holds the settings of a raster layer and, on Open, has the workspace make a dataset from them.
 * The data source, name and dimension selections live in state_, while the variable, x, y and band
 * texts are members of their own. Open passes this object itself as the definition, so the
 * settings are read back through its getters, and both workspace and name must be in state_ by
 * then.
 */
#include "platform/netcdf/NetCDFRasterLayerDefinition.h"

#include "platform/gp/DatasetCreator.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

namespace {
// Constructed during static initialisation, so linking this file in is enough to tie the class id
// to its factory.
HostClassRegistration registration(CLSID_NetCDFRasterLayerDefinition,
                                   &CreateHostObject<NetCDFRasterLayerDefinition>);
}

HRESULT NetCDFRasterLayerDefinition::SetDataSource(IUnknown* dataSource) {
    return state_.SetDataSource(dataSource);
}
HRESULT NetCDFRasterLayerDefinition::GetDataSource(IUnknown** dataSource) {
    return state_.GetDataSource(dataSource);
}
HRESULT NetCDFRasterLayerDefinition::PutName(BSTR name) {
    return state_.PutName(name);
}
HRESULT NetCDFRasterLayerDefinition::GetName(BSTR* name) {
    return state_.GetName(name);
}

// Fixes a dimension by coordinate value, where SetIndex fixes it by position counted from 0.
HRESULT NetCDFRasterLayerDefinition::SetValue(BSTR dimension, VARIANT value) {
    return state_.SetValue(dimension, value);
}
HRESULT NetCDFRasterLayerDefinition::SetIndex(BSTR dimension, LONG index) {
    return state_.SetIndex(dimension, index);
}
HRESULT NetCDFRasterLayerDefinition::GetDimensionList(IStringArray** names) {
    return state_.Selections().GetDimensionList(names);
}
// Gives the values of the selections; GetPropertyB gives their indexes.
HRESULT NetCDFRasterLayerDefinition::GetPropertyA(VARIANT* values) {
    return state_.Selections().GetValues(values);
}
HRESULT NetCDFRasterLayerDefinition::GetPropertyB(VARIANT* indexes) {
    return state_.Selections().GetIndexes(indexes);
}

// The text may carry a cell registration, as in "t = 1"; it is split only when
// NetCDFRasterDataset::Make reads it.
HRESULT NetCDFRasterLayerDefinition::SetVariable(BSTR variableText) {
    return LayerDefinitionState::Store(variableText, &variable_);
}
HRESULT NetCDFRasterLayerDefinition::GetVariable(BSTR* variableText) {
    return LayerDefinitionState::Give(variable_, variableText);
}
HRESULT NetCDFRasterLayerDefinition::SetXDimension(BSTR x) {
    return LayerDefinitionState::Store(x, &x_);
}
HRESULT NetCDFRasterLayerDefinition::GetXDimension(BSTR* x) {
    return LayerDefinitionState::Give(x_, x);
}
HRESULT NetCDFRasterLayerDefinition::SetYDimension(BSTR y) {
    return LayerDefinitionState::Store(y, &y_);
}
HRESULT NetCDFRasterLayerDefinition::GetYDimension(BSTR* y) {
    return LayerDefinitionState::Give(y_, y);
}
// Make takes an empty band text as a raster of one band.
HRESULT NetCDFRasterLayerDefinition::SetBandDimension(BSTR band) {
    return LayerDefinitionState::Store(band, &band_);
}
HRESULT NetCDFRasterLayerDefinition::GetBandDimension(BSTR* band) {
    return LayerDefinitionState::Give(band_, band);
}

// Any nonzero flag is stored as VARIANT_TRUE, so a 1 reads back as -1.
HRESULT NetCDFRasterLayerDefinition::SetYFlag(VARIANT_BOOL flag) {
    yFlag_ = flag ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
HRESULT NetCDFRasterLayerDefinition::GetYFlag(VARIANT_BOOL* flag) {
    if (flag == nullptr) return E_POINTER;
    *flag = yFlag_;
    return S_OK;
}
// Keeps a reference to the extent; null drops the earlier one.
HRESULT NetCDFRasterLayerDefinition::SetExtent(IUnknown* extent) {
    extent_ = ComPtr<IUnknown>(extent);
    return S_OK;
}
HRESULT NetCDFRasterLayerDefinition::GetExtent(IUnknown** extent) {
    if (extent == nullptr) return E_POINTER;
    return extent_.CopyTo(extent);
}

// object is cleared first, so every failure after that leaves the caller with null.
HRESULT NetCDFRasterLayerDefinition::Open(IUnknown** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    auto creator = ComPtr<IDatasetCreator>::QueryFrom(state_.Workspace());
    // A workspace that cannot create datasets ends here.
    if (!creator) return E_FAIL;
    ComPtr<IDataset> dataset;
    // The cast picks one interface, since this class has more than one path to IUnknown.
    const HRESULT hr =
        creator->CreateDataset(BString(state_.Name()), static_cast<ILayerDefinition*>(this), dataset.Put());
    // On success Detach hands the one reference over to the caller, with no extra count to
    // release.
    if (FAILED(hr)) return hr;
    *object = dataset.Detach();
    return S_OK;
}

// Returns the same text as GetName.
HRESULT NetCDFRasterLayerDefinition::GetNameString(BSTR* text) {
    return state_.GetName(text);
}
