/*
 * Keeps a list of UTF-16 strings behind a COM interface and converts whole lists from and to
 * UTF-8. The interface methods report failure by HRESULT, and strings cross them as BSTRs that are
 * copied on the way in.
 */
#include "platform/netcdf/StringArray.h"

#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/UTF8Util.h"

namespace {
HostClassRegistration registration(CLSID_StringArray, &CreateHostObject<StringArray>);

// A null BSTR is an empty string by COM convention. SysStringLen keeps characters after an
// embedded null.
std::u16string TextOf(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}
}  // namespace

ComPtr<IStringArray> StringArray::FromUtf8(const std::vector<std::string>& texts) {
    auto* array = StringArray::Create();
    for (const std::string& t : texts) array->items_.push_back(UTF8Util::ToUtf16(t));
    return ComPtr<IStringArray>::Attach(array);
}

std::vector<std::string> StringArray::ToUtf8(IStringArray* array) {
    std::vector<std::string> out;
    LONG count = 0;
    if (array == nullptr || FAILED(array->GetCount(&count))) return out;
    for (LONG i = 0; i < count; ++i) {
        BString text;
        // An element that cannot be fetched is left out, so the result may be shorter than the
        // count.
        if (SUCCEEDED(array->GetElement(i, &text))) out.push_back(text.Utf8());
    }
    return out;
}

HRESULT StringArray::GetCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(items_.size());
    return S_OK;
}

HRESULT StringArray::GetElement(LONG index, BSTR* text) {
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    if (!InRange(index)) return E_INVALIDARG;
    return BString(items_[static_cast<size_t>(index)]).CopyTo(text);
}

HRESULT StringArray::Add(BSTR text) {
    // Exceptions must not cross a COM boundary, so a failed allocation becomes a result code.
    try {
        items_.push_back(TextOf(text));
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT StringArray::Insert(LONG index, BSTR text) {
    // Unlike InRange, this accepts an index equal to the size: with three items, inserting at 3
    // appends.
    if (index < 0 || static_cast<size_t>(index) > items_.size()) return E_INVALIDARG;
    try {
        items_.insert(items_.begin() + index, TextOf(text));
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT StringArray::Remove(LONG index) {
    if (!InRange(index)) return E_INVALIDARG;
    items_.erase(items_.begin() + index);
    return S_OK;
}

HRESULT StringArray::RemoveAll() {
    items_.clear();
    return S_OK;
}
