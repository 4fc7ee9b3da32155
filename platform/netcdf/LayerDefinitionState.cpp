/*
 * Keeps a layer definition's data source and name, and converts its text and list settings.
 * Setters copy in through Store, getters copy out through Give, and an exception in Store becomes
 * E_OUTOFMEMORY.
 */
#include "platform/netcdf/LayerDefinitionState.h"

#include "platform/netcdf/StringArray.h"
#include "platform/runtime/BString.h"

// Resolves the workspace before touching a member, so a refused source leaves the earlier source
// and workspace paired; null is accepted.
HRESULT LayerDefinitionState::SetDataSource(IUnknown* dataSource) {
    auto workspace = DimensionSelections::WorkspaceOf(dataSource);
    if (dataSource != nullptr && !workspace) return E_INVALIDARG;
    dataSource_ = ComPtr<IUnknown>(dataSource);
    workspace_ = workspace;
    return S_OK;
}

HRESULT LayerDefinitionState::GetDataSource(IUnknown** dataSource) const {
    if (dataSource == nullptr) return E_POINTER;
    return dataSource_.CopyTo(dataSource);
}

HRESULT LayerDefinitionState::PutName(BSTR name) {
    return Store(name, &name_);
}
HRESULT LayerDefinitionState::GetName(BSTR* name) const {
    return Give(name_, name);
}

// The length comes from the BSTR itself, so embedded nulls survive; a null text is stored as
// empty.
HRESULT LayerDefinitionState::Store(BSTR text, std::u16string* slot) {
    try {
        *slot = text ? std::u16string(text, SysStringLen(text)) : std::u16string();
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT LayerDefinitionState::Give(const std::u16string& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    return BString(text).CopyTo(out);
}

HRESULT LayerDefinitionState::Store(IStringArray* list, std::vector<std::string>* slot) {
    try {
        *slot = StringArray::ToUtf8(list);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// Detach passes the new list's reference to the caller, who must release it.
HRESULT LayerDefinitionState::Give(const std::vector<std::string>& list, IStringArray** out) {
    if (out == nullptr) return E_POINTER;
    try {
        *out = StringArray::FromUtf8(list).Detach();
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}
