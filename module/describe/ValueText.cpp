/*
 * Builds number texts with std::to_chars in a stack buffer and copies them either to UTF-8 or,
 * widened char by char, to UTF-16, so both forms agree. VariantToText picks the form by the
 * value's type tag; FormatValueList joins its results, while FormatAttributeList joins value texts
 * that are ready made.
 */
#include "module/describe/ValueText.h"

#include <charconv>
#include <system_error>

#include "platform/com/TextEncoding.h"
#include "platform/runtime/UTF8Util.h"

namespace {
// The view points into the caller's buffer and is valid only as long as that. A 64-bit integer
// takes at most 20 characters, sign included, so 32 suffice and the error code is not read.
template <class Number>
std::string_view DecimalDigits(char (&digits)[32], Number value) {
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string_view(digits, static_cast<std::size_t>(end - digits));
}

// The "%g" form of printf with its default precision of 6, independent of the process locale.
std::string_view GeneralDigits(char (&digits)[64], double value) {
    // Six significant digits: 1234567.0 becomes "1.23457e+06", 0.5 stays "0.5".
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    if (result.ec != std::errc()) return {};
    return std::string_view(digits, static_cast<std::size_t>(result.ptr - digits));
}

template <class Number>
std::u16string DecimalText(Number value) {
    char digits[32];
    const std::string_view text = DecimalDigits(digits, value);
    return std::u16string(text.begin(), text.end());
}

std::u16string GeneralText(double value) {
    char digits[64];
    const std::string_view text = GeneralDigits(digits, value);
    return std::u16string(text.begin(), text.end());
}

}  // namespace

void AppendNumberText(std::string& out, long long value) {
    char digits[32];
    out += DecimalDigits(digits, value);
}

void AppendNumberText(std::string& out, unsigned long long value) {
    char digits[32];
    out += DecimalDigits(digits, value);
}

void AppendNumberText(std::string& out, double value) {
    char digits[64];
    out += GeneralDigits(digits, value);
}

// An int argument fits the three overloads equally well and does not compile; callers convert to
// one of the types first.
std::u16string NumberText(long long value) {
    return DecimalText(value);
}

std::u16string NumberText(unsigned long long value) {
    return DecimalText(value);
}

std::u16string NumberText(double value) {
    return GeneralText(value);
}

// Quotes inside the text are kept as they are, not escaped.
std::u16string QuotedText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + 2);
    out += u'"';
    out += text;
    out += u'"';
    return out;
}

std::u16string VariantToText(const VARIANT& value) {
    switch (value.vt) {
        case VT_I1:
            return DecimalText(static_cast<int>(value.cVal));
        case VT_I2:
            return DecimalText(static_cast<int>(value.iVal));
        case VT_I4:
            return DecimalText(value.lVal);
        case VT_INT:
            return DecimalText(value.intVal);
        case VT_UI1:
            return DecimalText(static_cast<unsigned>(value.bVal));
        case VT_UI2:
            return DecimalText(static_cast<unsigned>(value.uiVal));
        case VT_UI4:
            return DecimalText(value.ulVal);
        case VT_UINT:
            return DecimalText(value.uintVal);
        case VT_I8:
            return DecimalText(value.llVal);
        case VT_UI8:
            return DecimalText(value.ullVal);
        case VT_R4:
            // At six digits the widening does not show: 0.1f is about 0.10000000149 as a double
            // and still gives "0.1".
            return GeneralText(static_cast<double>(value.fltVal));
        case VT_R8:
            return GeneralText(value.dblVal);
        case VT_BSTR:
            // The stored length is used, so a zero character inside does not end the text; a null
            // BSTR counts as empty and gives two quotes.
            return QuotedText(value.bstrVal ? std::u16string_view(value.bstrVal, SysStringLen(value.bstrVal))
                                            : std::u16string_view());
        case VT_BOOL:
            return value.boolVal == 0 ? u"false" : u"true";
        default:
            return {};
    }
}

std::u16string FormatValueList(const std::vector<Variant>& values) {
    std::u16string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // An empty value keeps its place: 1, empty, 3 gives "1,,3".
        if (i > 0) text += u',';
        text += VariantToText(values[i].Get());
    }
    return text;
}

std::u16string FormatAttributeList(const ModelAttributeList& attributes) {
    // An upper bound for one allocation: 5 is " = " plus ", ", and UTF-16 never needs more units
    // than UTF-8 has bytes. "units" with "m" and "flag" without a value count 11 + 9 = 20 for the
    // 15 units of "units = m, flag".
    std::size_t size = 0;
    for (const ModelAttribute attribute : attributes)
        size += attribute.name.size() + (attribute.valueText ? attribute.valueText->size() : 0) + 5;
    std::u16string text;
    text.reserve(size);
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        if (i > 0) text += u", ";
        const ModelAttribute attribute = attributes[i];
        UTF8Util::AppendUtf16(text, attribute.name);
        const auto& values = attribute.valueText;
        if (values && !values->empty()) {
            text += u" = ";
            UTF8Util::AppendUtf16(text, *values);
        }
    }
    return text;
}
