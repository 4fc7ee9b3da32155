#include "platform/runtime/UTF8Util.h"

#include <type_traits>

#include "platform/com/TextEncoding.h"

namespace {
// The length of the text's leading run of ASCII, which both encodings hold as the same code units.
template <class Unit>
std::size_t AsciiRun(std::basic_string_view<Unit> text) {
    std::size_t n = 0;
    while (n < text.size() && static_cast<std::make_unsigned_t<Unit>>(text[n]) < 0x80) ++n;
    return n;
}

// Appends the ASCII run by widening or narrowing each unit; the general conversion takes the rest.
template <class To, class From, class Convert>
void Append(std::basic_string<To>& out, std::basic_string_view<From> text, Convert convert) {
    const std::size_t ascii = AsciiRun(text);
    const std::size_t start = out.size();
    out.resize(start + ascii);
    for (std::size_t i = 0; i < ascii; ++i) out[start + i] = static_cast<To>(text[i]);
    if (ascii < text.size()) out += convert(text.substr(ascii));
}
}  // namespace

namespace UTF8Util {
std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    AppendUtf16(out, utf8);
    return out;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    AppendUtf8(out, utf16);
    return out;
}

void AppendUtf16(std::u16string& out, std::string_view utf8) {
    Append(out, utf8, [](std::string_view rest) { return TextEncoding::Utf8ToUtf16(rest); });
}

void AppendUtf8(std::string& out, std::u16string_view utf16) {
    Append(out, utf16, [](std::u16string_view rest) { return TextEncoding::Utf16ToUtf8(rest); });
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
    return text ? ToUtf8(text) : std::string();
}
}  // namespace UTF8Util
