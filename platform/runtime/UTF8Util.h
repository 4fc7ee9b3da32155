#pragma once
// Conversions between UTF-8 and UTF-16. Ill-formed input becomes U+FFFD; nothing throws.

#include <string>
#include <string_view>

namespace UTF8Util {
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
}  // namespace UTF8Util
