#pragma once
// UTF-8 <-> UTF-16, the one implementation of the whole tree (the runtime's UTF8Util forwards here).
// Ill-formed input becomes U+FFFD (an unpaired surrogate, a truncated or overlong sequence); nothing throws.

#include <string>
#include <string_view>

namespace TextEncoding {
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// A zero-terminated text (a BSTR, read up to its first zero); null gives the empty text.
std::string Utf16ToUtf8(const char16_t* utf16);
// Appends the UTF-8 form of one code point below 0x110000 (a surrogate too, as its own three bytes).
void AppendUtf8(std::string& out, char32_t codePoint);
}  // namespace TextEncoding
