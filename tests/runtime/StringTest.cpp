/*
 * Tests the text class from comparison and formatting to searching, number parsing and UTF-8
 * conversion. Most checks are tables of input and expected result, with the failing row printed as
 * UTF-8. The conversion test also goes through the narrow and wide helpers, including BSTR
 * ownership and ill-formed input.
 */
#include "platform/runtime/String.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/com/Guid.h"
#include "platform/runtime/String816.h"
#include "platform/runtime/UTF8Util.h"

namespace {
TEST(String, CompareNoCaseFoldsAsciiLatin1GreekCyrillic) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool equal;
    };
    // Folding maps one character to one character, so "straße" differs from "STRASSE", where one
    // letter would have to match two. The micro sign and the Greek mu fold to the same character
    // and compare equal.
    const Case cases[] = {
        {u"Time", u"tIME", true},     {u"", u"", true},           {u"time", u"times", false},
        {u"ÄÖÜé", u"äöüÉ", true},     {u"Ÿ", u"ÿ", true},         {u"ΣΊΓΜΑ", u"σίγμα", true},
        {u"Москва", u"МОСКВА", true}, {u"Ĳssel", u"ĳSSEL", true}, {u"straße", u"STRASSE", false},
        {u"a b", u"ab", false},       {u"µm", u"μM", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String::CompareNoCase(c.a, c.b) == 0, c.equal)
            << String(c.a).Utf8() << " / " << String(c.b).Utf8();
    }
    // Order is decided after folding: the raw code of "c" is above that of "D", so a plain
    // comparison would give the opposite sign.
    EXPECT_LT(String(u"abc").CompareNoCase(u"ABD"), 0);
    EXPECT_GT(String(u"abcd").CompareNoCase(u"ABC"), 0);
    EXPECT_EQ(BString(u"Depth").CompareNoCase(u"DEPTH"), 0);
}

TEST(String, FormatCoversTheConversionsTheToolsUse) {
    struct Case {
        std::u16string expected;
        // An owned copy, because the String that Format works on is a temporary and is gone once
        // the table is built.
        std::u16string actual;
    };
    const GUID g = {0x0A1B2C3D, 0x0E0F, 0x1011, {0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19}};
    // Some rows pin down edge cases. Zero padding goes after the sign, so -7 in width 4 is "-007",
    // and -1 under %u reads as 32 bits. 9007199254740993 is 2^53 + 1, which would lose its last
    // digit if it passed through a double. %s takes UTF-16 and %hs takes UTF-8, a null text prints
    // "(null)", and the unknown %q is copied as it stands. A star takes its width from the
    // arguments.
    const Case cases[] = {
        {u"[0:1:41]", String().Format(u"[%d:1:%d]", 0, 41).Str()},
        {u"vornGeoprocessing.GPSelectByDimension.1",
         String().Format(u"%s.%s.%ld", u"vornGeoprocessing", u"GPSelectByDimension", 1).Str()},
        {u"{0A1B2C3D-0E0F-1011-1213-141516171819}",
         String()
             .Format(u"{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                     g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                     g.Data4[7])
             .Str()},
        {u"-7|  -7|-7  |-007|+7", String().Format(u"%i|%4d|%-4d|%04d|%+d", -7, -7, -7, -7, 7).Str()},
        {u"ff|FF|0xff|17|4294967295", String().Format(u"%x|%X|%#x|%o|%u", 255, 255, 255, 15, -1).Str()},
        {u"9007199254740993|-5", String().Format(u"%lld|%I64d", 9007199254740993LL, -5LL).Str()},
        {u"1.5|0.1|1e+20|1.23457e-05",
         String().Format(u"%g|%g|%g|%g", 1.5, 0.1, 1e20, 0.0000123456789).Str()},
        {u"3.142|2.500000|1.000e+03|  1.5",
         String().Format(u"%.3f|%f|%.3e|%5.1f", M_PI, 2.5, 1000.0, 1.5).Str()},
        {u"nan|-inf|INF", String().Format(u"%g|%f|%G", std::nan(""), -INFINITY, INFINITY).Str()},
        {u"abc|ab|  abc|narrow é|(null)",
         String().Format(u"%s|%.2s|%5s|%hs|%s", u"abc", u"abc", u"abc", "narrow \xC3\xA9", nullptr).Str()},
        {u"x|100%|%q", String().Format(u"%c|100%%|%q", u'x').Str()},
        {u"*   42", String().Format(u"%c%*d", u'*', 5, 42).Str()},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << String(c.expected).Utf8();
}

TEST(String, FindMidTrimCase) {
    String s(u"  VAT_Precip \t");
    s.Trim();
    EXPECT_EQ(s, u"VAT_Precip");
    EXPECT_EQ(s.FindNoCase(u"vat_"), 0);
    EXPECT_EQ(s.Find(u"vat_"), -1);
    // Positions count from zero: V, A, T and the underscore fill 0 to 3, which puts P at 4. A
    // failed search gives -1.
    EXPECT_EQ(s.Find(u'P'), 4);
    EXPECT_EQ(s.Mid(4), u"Precip");
    EXPECT_EQ(s.Mid(4, 3), u"Pre");
    // A start beyond the end gives empty text, and a negative start is moved to 0 without
    // shortening the count, so Mid(-3, 2) still returns two characters.
    EXPECT_EQ(s.Mid(40), u"");
    EXPECT_EQ(s.Mid(-3, 2), u"VA");
    EXPECT_EQ(s.Left(3), u"VAT");
    EXPECT_EQ(s.Right(3), u"cip");
    EXPECT_EQ(String(s).MakeUpper(), u"VAT_PRECIP");
    EXPECT_EQ(String(u"ÀÉÎ Ω Ж").MakeLower(), u"àéî ω ж");
    String r(u"a.b.c");
    // The result is the number of replacements, not the new length.
    EXPECT_EQ(r.Replace(u".", u"::"), 2);
    EXPECT_EQ(r, u"a::b::c");
    EXPECT_EQ(s.ToBString().Utf8(), "VAT_Precip");
}

TEST(String, AsLongAndAsDouble) {
    struct Case {
        const char16_t* text;
        LONG asLong;
        double asDouble;
    };
    // Parsing skips leading spaces and stops at the first character that does not fit; with no
    // number at all the result is 0. "1e3" is therefore 1 as an integer, which stops at the e, but
    // 1000 as a double. Integers beyond 32 bits are held at the nearest limit.
    const Case cases[] = {
        {u"42", 42, 42.0},
        {u"  -17 ", -17, -17.0},
        {u"+5x", 5, 5.0},
        {u"abc", 0, 0.0},
        {u"", 0, 0.0},
        {u"3.75", 3, 3.75},
        {u"1e3", 1, 1000.0},
        {u"99999999999", 2147483647, 99999999999.0},
        {u"-99999999999", -2147483647 - 1, -99999999999.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String(c.text).AsLong(), c.asLong) << String(c.text).Utf8();
        EXPECT_DOUBLE_EQ(String(c.text).AsDouble(), c.asDouble) << String(c.text).Utf8();
    }
}

TEST(String, NarrowWideConversions) {
    const std::string utf8 = "Temp\xC3\xA9rature \xE2\x84\x83 \xF0\x9F\x8C\x8A";
    const String816 wide(utf8);
    // Twelve units cover "Température" and a space, two more the degree sign and its space, and
    // the last two the emoji.
    EXPECT_EQ(wide.View().size(), 16u);  // the emoji is a surrogate pair
    EXPECT_EQ(String816Helper::convert(wide.c_str()), utf8);
    EXPECT_EQ(String816Helper::convert(static_cast<const OLECHAR*>(nullptr)), "");
    EXPECT_EQ(String(utf8.c_str()).Utf8(), utf8);
    // Ill-formed input becomes U+FFFD rather than being dropped or passed through.
    EXPECT_EQ(String816("a\xFF"
                        "b")
                  .View(),
              u"a\uFFFDb");
    // The unpaired surrogate turns into the three UTF-8 bytes of U+FFFD, so both directions
    // replace ill-formed input alike.
    EXPECT_EQ(String816Helper::convert(std::u16string_view(u"x\xD800y", 3)), "x\xEF\xBF\xBDy");
    BSTR b = nullptr;
    // The caller owns the BSTR and frees it below. Five input bytes become four units, as the
    // accented letter takes two bytes in UTF-8.
    ASSERT_EQ(UTF8Util::UTF82BSTR("caf\xC3\xA9", &b), S_OK);
    EXPECT_EQ(SysStringLen(b), 4u);
    EXPECT_EQ(UTF8Util::BSTR2UTF8NullTerminated(b), "caf\xC3\xA9");
    SysFreeString(b);
    EXPECT_EQ(UTF8Util::UTF82BSTR("x", nullptr), E_POINTER);
}
}  // namespace
