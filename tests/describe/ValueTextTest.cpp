/*
 * Pins down the exact text that VariantToText, FormatValueList and FormatAttributeList produce. A
 * table pairs variants of chosen types with the text each must yield, and a second test checks how
 * such texts are joined into lists. The scalar results are converted to UTF-8 before they are
 * compared.
 */
#include "module/describe/ValueText.h"

#include "gtest/gtest.h"
#include "platform/runtime/UTF8Util.h"

namespace {
// The caller's fill must write the union member that belongs to type, such as iVal for VT_I2,
// since only the tag is set here.
Variant Make(VARTYPE type, void (*fill)(VARIANT&)) {
    Variant v;
    VARIANT* raw = v.Put();
    raw->vt = type;
    fill(*raw);
    return v;
}
}  // namespace

TEST(ValueText, EachValueTypeHasItsForm) {
    struct Case {
        Variant value;
        std::u16string text;
    };
    // Several integers sit at the limits of their types, where a wrong width or sign shows: 65535
    // taken as signed 16 bits would read -1. Floating values keep six significant digits, so
    // 1234567 turns into 1.23457e+06 while 100000 stays plain. Quotes and backslashes inside a
    // string are not escaped.
    const Case cases[] = {
        {Make(VT_I1, [](VARIANT& v) { v.cVal = -128; }), u"-128"},
        {Make(VT_UI1, [](VARIANT& v) { v.bVal = 255; }), u"255"},
        {Make(VT_I2, [](VARIANT& v) { v.iVal = -1; }), u"-1"},
        {Make(VT_UI2, [](VARIANT& v) { v.uiVal = 65535; }), u"65535"},
        {Make(VT_I4, [](VARIANT& v) { v.lVal = -2147483647 - 1; }), u"-2147483648"},
        {Make(VT_UI4, [](VARIANT& v) { v.ulVal = 4294967295u; }), u"4294967295"},
        {Make(VT_INT, [](VARIANT& v) { v.intVal = -5; }), u"-5"},
        {Make(VT_UINT, [](VARIANT& v) { v.uintVal = 5; }), u"5"},
        {Make(VT_I8, [](VARIANT& v) { v.llVal = INT64_MIN; }), u"-9223372036854775808"},
        {Make(VT_UI8, [](VARIANT& v) { v.ullVal = UINT64_MAX; }), u"18446744073709551615"},
        {Make(VT_R4, [](VARIANT& v) { v.fltVal = 0.1f; }), u"0.1"},
        {Make(VT_R4, [](VARIANT& v) { v.fltVal = 1234567.f; }), u"1.23457e+06"},
        {Make(VT_R8, [](VARIANT& v) { v.dblVal = 1e20; }), u"1e+20"},
        {Make(VT_R8, [](VARIANT& v) { v.dblVal = -0.000012345678; }), u"-1.23457e-05"},
        {Make(VT_R8, [](VARIANT& v) { v.dblVal = 100000; }), u"100000"},
        {Make(VT_R8, [](VARIANT& v) { v.dblVal = 1.0 / 0.0; }), u"inf"},
        {Variant(u"say \"K\" \\"), u"\"say \"K\" \\\""},
        {Variant(u""), u"\"\""},
        {Variant(true), u"true"},
        {Make(VT_BOOL, [](VARIANT& v) { v.boolVal = 0; }), u"false"},
        {Variant(), u""},
        {Make(VT_DATE, [](VARIANT& v) { v.date = 1; }), u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UTF8Util::ToUtf8(VariantToText(c.value.Get())), UTF8Util::ToUtf8(c.text))
            << "type " << c.value.Type();
    }
}

TEST(ValueText, ListsJoinValuesAndAttributes) {
    std::vector<Variant> three(3);
    EXPECT_EQ(FormatValueList({}), u"");
    // Separators stand between entries even when these have no text: three empty variants give two
    // commas.
    EXPECT_EQ(FormatValueList(three), u",,");
    EXPECT_EQ(FormatValueList({Variant(1), Variant(u"a")}), u"1,\"a\"");

    ModelAttributeList attributes;
    EXPECT_EQ(FormatAttributeList(attributes), u"");
    attributes.Add("units", "\"K\"");
    // A missing value and an empty one both leave the bare name, without an equals sign.
    attributes.Add("empty", std::nullopt);
    attributes.Add("blank", "");
    attributes.Add("range", "0,100");
    attributes.Add("caf\xc3\xa9", "ON");
    EXPECT_EQ(FormatAttributeList(attributes), u"units = \"K\", empty, blank, range = 0,100, caf\u00e9 = ON");
}
