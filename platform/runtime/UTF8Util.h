#pragma once
// The runtime's names for the conversions of TextEncoding (ill-formed input becomes U+FFFD; nothing throws),
// and BSTR helpers over them.

#include <string>
#include <string_view>

#include "platform/com/Bstr.h"

namespace UTF8Util {
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
// The same conversions appended to what `out` holds already.
void AppendUtf16(std::u16string& out, std::string_view utf8);
void AppendUtf8(std::string& out, std::u16string_view utf16);
// A new BSTR holding the UTF-8 text (a null text gives a null BSTR and S_OK). E_POINTER for a null
// out-pointer, E_OUTOFMEMORY when the BSTR cannot be allocated.
HRESULT UTF82BSTR(const char* utf8, BSTR* out);
HRESULT UTF82BSTR(std::string_view utf8, BSTR* out);
// The UTF-8 form of a BSTR (null gives the empty text); std::string keeps it terminated by zero.
std::string BSTR2UTF8NullTerminated(const OLECHAR* text);
}  // namespace UTF8Util
