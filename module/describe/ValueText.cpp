#include "module/describe/ValueText.h"

#include <charconv>
#include <system_error>

#include "platform/com/TextEncoding.h"

namespace {
template <class Number>
std::u16string DecimalText(Number value) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::u16string(digits, end);
}

// The "%g" form of printf with its default precision of 6, independent of the process locale.
std::u16string GeneralText(double value) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    if (result.ec != std::errc()) return {};
    return std::u16string(digits, result.ptr);
}

}  // namespace

std::u16string NumberText(long long value) {
    return DecimalText(value);
}

std::u16string NumberText(unsigned long long value) {
    return DecimalText(value);
}

std::u16string NumberText(double value) {
    return GeneralText(value);
}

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
            return GeneralText(static_cast<double>(value.fltVal));
        case VT_R8:
            return GeneralText(value.dblVal);
        case VT_BSTR:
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
        if (i > 0) text += u',';
        text += VariantToText(values[i].Get());
    }
    return text;
}

std::u16string ShownValues(const AttributeRecord& attribute) {
    return attribute.valueText.empty() ? FormatValueList(attribute.values) : attribute.valueText;
}

std::u16string FormatAttributeList(const std::vector<ModelAttribute>& attributes) {
    std::u16string text;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        if (i > 0) text += u", ";
        text += TextEncoding::Utf8ToUtf16(attributes[i].name);
        const auto& values = attributes[i].valueText;
        if (values && !values->empty()) text.append(u" = ").append(*values);
    }
    return text;
}
