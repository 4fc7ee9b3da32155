/*
 * Keeps a list of chosen dimension positions and hands it out as three parallel arrays. SetIndex
 * and SetValue take the same path: find the file's spelling of the dimension, check the position
 * if there is a workspace, and only then let Put store the entry, so a refused choice leaves the
 * list as it was. The three getters walk the entries in the same order, so equal places in their
 * results belong together.
 */
#include "platform/netcdf/DimensionSelections.h"

#include "platform/com/SafeArray.h"
#include "platform/com/TextEncoding.h"
#include "platform/gp/DatasetNames.h"
#include "platform/netcdf/NameLookup.h"
#include "platform/netcdf/NetCDFBoundary.h"
#include "platform/netcdf/StringArray.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/String.h"

namespace {
// The length comes from the BSTR itself, so a null character inside the text does not cut it
// short; a null BSTR counts as empty.
std::u16string TextOf(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

// The dimension as the workspace's file spells it; without a workspace, the name as given.
HRESULT LookUpFileName(INetCDFWorkspace* workspace, BSTR dimension, std::u16string* name) {
    const std::string wanted = TextEncoding::Utf16ToUtf8(TextOf(dimension));
    if (wanted.empty()) return NetCDFBoundary::Fail(E_INVALIDARG, "no dimension named");
    if (workspace == nullptr) {
        *name = TextOf(dimension);
        return S_OK;
    }
    ComPtr<IStringArray> names;
    if (FAILED(workspace->GetDimensions(names.Put())) || !names)
        return NetCDFBoundary::Fail(E_FAIL, "the file's dimensions cannot be read");
    const NameLookup::Match match = NameLookup::Find(StringArray::ToUtf8(names.Get()), wanted);
    // What is handed back below is the name that matched, not the one asked for; Put relies on
    // this when it compares file spellings exactly.
    if (!match.Found()) return NetCDFBoundary::Fail(E_INVALIDARG, match.Refusal("dimension", wanted));
    *name = TextEncoding::Utf8ToUtf16(match.name);
    return S_OK;
}

// Keeps exceptions from crossing into the COM caller: whatever is thrown during the lookup becomes
// E_OUTOFMEMORY.
HRESULT FileName(INetCDFWorkspace* workspace, BSTR dimension, std::u16string* name) {
    try {
        return LookUpFileName(workspace, dimension, name);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}
}  // namespace

// A data source name that yields a workspace settles the answer, even if that workspace is not a
// NetCDF one and the result is null. When GetWorkspace fails, the object itself is asked.
ComPtr<INetCDFWorkspace> DimensionSelections::WorkspaceOf(IUnknown* dataSource) {
    if (auto name = ComPtr<IDataSourceName>::QueryFrom(dataSource)) {
        ComPtr<IUnknown> workspace;
        if (SUCCEEDED(name->GetWorkspace(workspace.Put())))
            return ComPtr<INetCDFWorkspace>::QueryFrom(workspace);
    }
    return ComPtr<INetCDFWorkspace>::QueryFrom(dataSource);
}

void DimensionSelections::Put(Entry entry, bool fileSpelling) {
    // Names the file spells are the same dimension only when equal; others are matched as a user's names.
    int found = -1;
    if (fileSpelling) {
        for (size_t i = 0; i < entries_.size() && found < 0; ++i)
            if (entries_[i].dimension == entry.dimension) found = static_cast<int>(i);
    } else {
        std::vector<std::string> names;
        for (const Entry& e : entries_) names.push_back(TextEncoding::Utf16ToUtf8(e.dimension));
        found = NameLookup::Find(names, TextEncoding::Utf16ToUtf8(entry.dimension)).index;
    }
    // A dimension set again is replaced where it stands, so the order is that of the first
    // choices: after lat and lon, a new lat is still at place 0.
    if (found >= 0)
        entries_[static_cast<size_t>(found)] = std::move(entry);
    else
        entries_.push_back(std::move(entry));
}

HRESULT DimensionSelections::SetIndex(INetCDFWorkspace* workspace, BSTR dimension, LONG index) {
    std::u16string name;
    if (HRESULT hr = FileName(workspace, dimension, &name); FAILED(hr)) return hr;
    if (workspace != nullptr) {
        LONG size = 0;
        if (FAILED(workspace->GetDimensionSize(BString(name), &size)))
            return NetCDFBoundary::Fail(E_INVALIDARG,
                                        "no dimension \"" + TextEncoding::Utf16ToUtf8(name) + "\"");
        // With a size of 10 the last index accepted is 9; with a size of 0 each index is refused.
        if (index < 0 || index >= size)
            return NetCDFBoundary::Fail(E_INVALIDARG, "index " + std::to_string(index) +
                                                          " is outside dimension \"" +
                                                          TextEncoding::Utf16ToUtf8(name) + "\" (0 to " +
                                                          std::to_string(size - 1) + ")");
    }
    try {
        // The index is stored as the value too, so GetValues has something to give for this entry.
        // The last argument tells Put whether the name is in the file's spelling, which holds only
        // if a workspace was there to look it up.
        Put({name, Variant(static_cast<int>(index)), index}, workspace != nullptr);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT DimensionSelections::SetValue(INetCDFWorkspace* workspace, BSTR dimension, const VARIANT& value) {
    std::u16string name;
    if (HRESULT hr = FileName(workspace, dimension, &name); FAILED(hr)) return hr;
    // Stays -1 without a workspace, which marks the value as not yet resolved.
    LONG index = -1;
    if (workspace != nullptr) {
        // Compared with S_OK rather than tested with FAILED, so a success code such as S_FALSE is
        // refused as well.
        if (workspace->GetDimensionIndex(BString(name), value, &index) != S_OK) {
            Variant text;
            // The conversion serves only the message; a value that has no text form is shown as
            // "the value".
            std::string shown = SUCCEEDED(Variant(value).ConvertTo(VT_BSTR, &text)) && text.Type() == VT_BSTR
                                    ? BString(text.Get().bstrVal).Utf8()
                                    : std::string("the value");
            return NetCDFBoundary::Fail(E_INVALIDARG, "dimension \"" + TextEncoding::Utf16ToUtf8(name) +
                                                          "\" has no value \"" + shown + "\"");
        }
    }
    try {
        Put({name, Variant(value), index}, workspace != nullptr);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// Detach gives up the reference, so the caller has to release the list.
HRESULT DimensionSelections::GetDimensionList(IStringArray** names) const {
    if (names == nullptr) return E_POINTER;
    std::vector<std::string> list;
    for (const Entry& e : entries_) list.push_back(String(e.dimension).Utf8());
    *names = StringArray::FromUtf8(list).Detach();
    return S_OK;
}

HRESULT DimensionSelections::GetValues(VARIANT* values) const {
    if (values == nullptr) return E_POINTER;
    // Initialised before the array is made, so the caller finds VT_EMPTY if that fails.
    // VariantInit frees nothing: a VARIANT that still holds something must be cleared before the
    // call.
    VariantInit(values);
    // No entries give an array of zero elements rather than an empty VARIANT, so its count still
    // agrees with the list of names.
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(entries_.size()));
    if (array == nullptr) return E_OUTOFMEMORY;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const LONG at = static_cast<LONG>(i);
        // SafeArrayPutElement stores a copy, so later changes to the entries do not reach an array
        // already handed out.
        SafeArrayPutElement(array, &at, &entries_[i].value.Get());
    }
    values->vt = VT_ARRAY | VT_VARIANT;
    values->parray = array;
    return S_OK;
}

// Built as GetValues is, but with plain VT_I4 elements; the -1 of an unresolved value is passed on
// as it is.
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
