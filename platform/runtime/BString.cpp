/*
 * Bridges BSTR text to UTF-8, to out-parameters and to caseless comparison, leaving the
 * conversions to UTF8Util and String.
 */
#include "platform/runtime/BString.h"

#include "platform/runtime/String.h"
#include "platform/runtime/UTF8Util.h"

BString BString::FromUtf8(std::string_view text) {
    return BString(UTF8Util::ToUtf16(text));
}

std::string BString::Utf8() const {
    return UTF8Util::ToUtf8(View());
}

HRESULT BString::CopyTo(BSTR* out) const {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // A null text is a success with a null result, which keeps it distinct from a failed
    // allocation below.
    if (b_ == nullptr) return S_OK;
    *out = SysAllocStringLen(b_, Length());
    return *out ? S_OK : E_OUTOFMEMORY;
}

int BString::CompareNoCase(std::u16string_view other) const {
    return String::CompareNoCase(View(), other);
}
