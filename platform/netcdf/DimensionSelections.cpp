#include "platform/netcdf/DimensionSelections.h"

#include "platform/com/SafeArray.h"
#include "platform/com/TextEncoding.h"
#include "platform/gp/DatasetNames.h"
#include "platform/netcdf/NetCDFBoundary.h"
#include "platform/netcdf/StringArray.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/String.h"

namespace {
std::u16string TextOf(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}
}  // namespace

ComPtr<INetCDFWorkspace> DimensionSelections::WorkspaceOf(IUnknown* dataSource) {
    if (auto name = ComPtr<IDataSourceName>::QueryFrom(dataSource)) {
        ComPtr<IUnknown> workspace;
        if (SUCCEEDED(name->GetWorkspace(workspace.Put())))
            return ComPtr<INetCDFWorkspace>::QueryFrom(workspace);
    }
    return ComPtr<INetCDFWorkspace>::QueryFrom(dataSource);
}

void DimensionSelections::Put(Entry entry) {
    for (Entry& e : entries_) {
        if (String::CompareNoCase(e.dimension, entry.dimension) == 0) {
            e = std::move(entry);
            return;
        }
    }
    entries_.push_back(std::move(entry));
}

HRESULT DimensionSelections::SetIndex(INetCDFWorkspace* workspace, BSTR dimension, LONG index) {
    if (BString(dimension).IsEmpty()) return NetCDFBoundary::Fail(E_INVALIDARG, "no dimension named");
    if (workspace != nullptr) {
        LONG size = 0;
        if (FAILED(workspace->GetDimensionSize(dimension, &size)))
            return NetCDFBoundary::Fail(E_INVALIDARG,
                                        "no dimension \"" + TextEncoding::Utf16ToUtf8(dimension) + "\"");
        if (index < 0 || index >= size)
            return NetCDFBoundary::Fail(E_INVALIDARG, "index " + std::to_string(index) +
                                                          " is outside dimension \"" +
                                                          TextEncoding::Utf16ToUtf8(dimension) + "\" (0 to " +
                                                          std::to_string(size - 1) + ")");
    }
    try {
        Put({TextOf(dimension), Variant(static_cast<int>(index)), index});
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT DimensionSelections::SetValue(INetCDFWorkspace* workspace, BSTR dimension, const VARIANT& value) {
    if (BString(dimension).IsEmpty()) return NetCDFBoundary::Fail(E_INVALIDARG, "no dimension named");
    LONG index = -1;
    if (workspace != nullptr) {
        LONG size = 0;
        if (FAILED(workspace->GetDimensionSize(dimension, &size)))
            return NetCDFBoundary::Fail(E_INVALIDARG,
                                        "no dimension \"" + TextEncoding::Utf16ToUtf8(dimension) + "\"");
        if (workspace->GetDimensionIndex(dimension, value, &index) != S_OK) {
            Variant text;
            std::string shown = SUCCEEDED(Variant(value).ConvertTo(VT_BSTR, &text)) && text.Type() == VT_BSTR
                                    ? BString(text.Get().bstrVal).Utf8()
                                    : std::string("the value");
            return NetCDFBoundary::Fail(E_INVALIDARG, "dimension \"" + TextEncoding::Utf16ToUtf8(dimension) +
                                                          "\" has no value \"" + shown + "\"");
        }
    }
    try {
        Put({TextOf(dimension), Variant(value), index});
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT DimensionSelections::GetDimensionList(IStringArray** names) const {
    if (names == nullptr) return E_POINTER;
    std::vector<std::string> list;
    for (const Entry& e : entries_) list.push_back(String(e.dimension).Utf8());
    *names = StringArray::FromUtf8(list).Detach();
    return S_OK;
}

HRESULT DimensionSelections::GetValues(VARIANT* values) const {
    if (values == nullptr) return E_POINTER;
    VariantInit(values);
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(entries_.size()));
    if (array == nullptr) return E_OUTOFMEMORY;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const LONG at = static_cast<LONG>(i);
        SafeArrayPutElement(array, &at, &entries_[i].value.Get());
    }
    values->vt = VT_ARRAY | VT_VARIANT;
    values->parray = array;
    return S_OK;
}

HRESULT DimensionSelections::GetIndexes(VARIANT* indexes) const {
    if (indexes == nullptr) return E_POINTER;
    VariantInit(indexes);
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(entries_.size()));
    if (array == nullptr) return E_OUTOFMEMORY;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const LONG at = static_cast<LONG>(i);
        SafeArrayPutElement(array, &at, &entries_[i].index);
    }
    indexes->vt = VT_ARRAY | VT_I4;
    indexes->parray = array;
    return S_OK;
}
