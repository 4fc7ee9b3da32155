#include "platform/runtime/UTF8Util.h"

#include "platform/com/TextEncoding.h"

namespace UTF8Util {
std::u16string ToUtf16(std::string_view utf8) {
    return TextEncoding::Utf8ToUtf16(utf8);
}

std::string ToUtf8(std::u16string_view utf16) {
    return TextEncoding::Utf16ToUtf8(utf16);
}
}  // namespace UTF8Util

namespace UTF8Util {
HRESULT UTF82BSTR(const char* utf8, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (utf8 == nullptr) return S_OK;
    return UTF82BSTR(std::string_view(utf8), out);
}

HRESULT UTF82BSTR(std::string_view utf8, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = SysAllocString(std::u16string_view(ToUtf16(utf8)));
    return *out ? S_OK : E_OUTOFMEMORY;
}

std::string BSTR2UTF8NullTerminated(const OLECHAR* text) {
    return TextEncoding::Utf16ToUtf8(text);
}
}  // namespace UTF8Util
