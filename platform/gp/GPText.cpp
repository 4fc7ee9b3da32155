/*
 * Converts between the framework's UTF-16 texts and members, out-parameters, pieces and numbers.
 * Number parsing trims the text, narrows it to ASCII and hands it to from_chars, which ignores the
 * locale. The parsers write their output only on success, so a caller's default survives a failed
 * parse.
 */
#include "platform/gp/GPText.h"

#include <charconv>
#include <cmath>

namespace GPText {

// Turns an allocation exception into an error code, so that setters behind interfaces can return
// the result directly.
HRESULT Assign(std::u16string& field, const OLECHAR* text) {
    try {
        field = View(text);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CopyOut(std::u16string_view text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = SysAllocString(text);
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

// Covers ASCII blanks only; a no-break space stays in the text.
static bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// In "  a " first stops at 2 and last at 3, leaving "a". For a text of blanks alone the two meet
// and the result is empty.
std::u16string Trim(std::u16string_view text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return std::u16string(text.substr(first, last - first));
}

std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view separators) {
    std::vector<std::u16string> pieces;
    size_t start = 0;
    // The loop runs one step past the last character to push the final piece; the size test comes
    // first so that text[i] is not read there. "a; ;b" split at ";" gives "a", "" and "b", and an
    // empty text gives one empty piece.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || separators.find(text[i]) != std::u16string_view::npos) {
            pieces.push_back(Trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    return pieces;
}

std::u16string Extension(std::u16string_view path) {
    const size_t slash = path.find_last_of(u"/\\");
    const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(u'.');
    // A leading dot marks a name, not an extension: ".profile" gives nothing, while "x.tar.gz"
    // gives "gz".
    if (dot == std::u16string_view::npos || dot == 0) return {};
    return std::u16string(name.substr(dot + 1));
}

// The ASCII form of a number text; false when it holds anything else.
static bool AsciiOf(std::u16string_view text, std::string* out) {
    const std::u16string t = Trim(text);
    if (t.empty()) return false;
    out->clear();
    for (char16_t c : t) {
        if (c > 0x7F) return false;
        out->push_back(static_cast<char>(c));
    }
    return true;
}

bool ParseLong(std::u16string_view text, LONG* value) {
    std::string ascii;
    if (!AsciiOf(text, &ascii)) return false;
    const char* first = ascii.data();
    // from_chars does not accept a leading plus sign, so it is stepped over.
    if (*first == '+') ++first;
    LONG parsed = 0;
    auto [end, ec] = std::from_chars(first, ascii.data() + ascii.size(), parsed);
    // The end test refuses trailing characters, as in "12x", and the error code catches numbers
    // too large for LONG.
    if (ec != std::errc() || end != ascii.data() + ascii.size()) return false;
    *value = parsed;
    return true;
}

bool ParseDouble(std::u16string_view text, double* value) {
    std::string ascii;
    if (!AsciiOf(text, &ascii)) return false;
    const char* first = ascii.data();
    if (*first == '+') ++first;
    double parsed = 0;
    auto [end, ec] = std::from_chars(first, ascii.data() + ascii.size(), parsed);
    // from_chars also reads "inf" and "nan", so the finite test is needed to refuse them.
    if (ec != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(parsed)) return false;
    *value = parsed;
    return true;
}

std::u16string FormatDouble(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return u"0";
    // to_chars writes no terminator, so the length comes from end.
    return std::u16string(buffer, end);
}

std::u16string FormatLong(LONG value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace GPText
