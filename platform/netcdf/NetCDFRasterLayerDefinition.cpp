#include "platform/netcdf/NetCDFRasterLayerDefinition.h"

#include "platform/gp/DatasetCreator.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

namespace {
HostClassRegistration registration(CLSID_NetCDFRasterLayerDefinition,
                                   &CreateHostObject<NetCDFRasterLayerDefinition>);

std::u16string TextOf(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}
HRESULT Out(const std::u16string& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    return BString(text).CopyTo(out);
}
}  // namespace

HRESULT NetCDFRasterLayerDefinition::SetDataSource(IUnknown* dataSource) {
    dataSource_ = ComPtr<IUnknown>(dataSource);
    workspace_ = DimensionSelections::WorkspaceOf(dataSource);
    return dataSource == nullptr || workspace_ ? S_OK : E_INVALIDARG;
}

HRESULT NetCDFRasterLayerDefinition::GetDataSource(IUnknown** dataSource) {
    if (dataSource == nullptr) return E_POINTER;
    return dataSource_.CopyTo(dataSource);
}

HRESULT NetCDFRasterLayerDefinition::PutName(BSTR name) {
    name_ = TextOf(name);
    return S_OK;
}
HRESULT NetCDFRasterLayerDefinition::GetName(BSTR* name) {
    return Out(name_, name);
}

HRESULT NetCDFRasterLayerDefinition::SetValue(BSTR dimension, VARIANT value) {
    return selections_.SetValue(workspace_.Get(), dimension, value);
}
HRESULT NetCDFRasterLayerDefinition::SetIndex(BSTR dimension, LONG index) {
    return selections_.SetIndex(workspace_.Get(), dimension, index);
}
HRESULT NetCDFRasterLayerDefinition::GetDimensionList(IStringArray** names) {
    return selections_.GetDimensionList(names);
}
HRESULT NetCDFRasterLayerDefinition::GetPropertyA(VARIANT* values) {
    return selections_.GetValues(values);
}
HRESULT NetCDFRasterLayerDefinition::GetPropertyB(VARIANT* indexes) {
    return selections_.GetIndexes(indexes);
}

HRESULT NetCDFRasterLayerDefinition::SetVariable(BSTR variableText) {
    variable_ = TextOf(variableText);
    return S_OK;
}
HRESULT NetCDFRasterLayerDefinition::GetVariable(BSTR* variableText) {
    return Out(variable_, variableText);
}
HRESULT NetCDFRasterLayerDefinition::SetXDimension(BSTR x) {
    x_ = TextOf(x);
    return S_OK;
}
HRESULT NetCDFRasterLayerDefinition::GetXDimension(BSTR* x) {
    return Out(x_, x);
}
HRESULT NetCDFRasterLayerDefinition::SetYDimension(BSTR y) {
    y_ = TextOf(y);
    return S_OK;
}
HRESULT NetCDFRasterLayerDefinition::GetYDimension(BSTR* y) {
    return Out(y_, y);
}
HRESULT NetCDFRasterLayerDefinition::SetBandDimension(BSTR band) {
    band_ = TextOf(band);
    return S_OK;
}
HRESULT NetCDFRasterLayerDefinition::GetBandDimension(BSTR* band) {
    return Out(band_, band);
}

HRESULT NetCDFRasterLayerDefinition::SetYFlag(VARIANT_BOOL flag) {
    yFlag_ = flag ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
HRESULT NetCDFRasterLayerDefinition::GetYFlag(VARIANT_BOOL* flag) {
    if (flag == nullptr) return E_POINTER;
    *flag = yFlag_;
    return S_OK;
}
HRESULT NetCDFRasterLayerDefinition::SetExtent(IUnknown* extent) {
    extent_ = ComPtr<IUnknown>(extent);
    return S_OK;
}
HRESULT NetCDFRasterLayerDefinition::GetExtent(IUnknown** extent) {
    if (extent == nullptr) return E_POINTER;
    return extent_.CopyTo(extent);
}

HRESULT NetCDFRasterLayerDefinition::Open(IUnknown** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    auto creator = ComPtr<IDatasetCreator>::QueryFrom(workspace_);
    if (!creator) return E_FAIL;
    BString name(name_);
    ComPtr<IDataset> dataset;
    const HRESULT hr = creator->CreateDataset(name, static_cast<ILayerDefinition*>(this), dataset.Put());
    if (FAILED(hr)) return hr;
    *object = dataset.Detach();
    return S_OK;
}

HRESULT NetCDFRasterLayerDefinition::GetNameString(BSTR* text) {
    return Out(name_, text);
}
