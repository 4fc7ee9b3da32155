/*
 * Tests conversion between variant types and the ownership of what a variant holds. Text is the
 * pivot: values are written by fixed rules and read back by matching ones, so a double survives
 * the round trip exactly. Later tests cover range errors, reference counts through a counting COM
 * object, and conversion where source and target are the same variant.
 */
#include "platform/runtime/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/runtime/String.h"
#include "platform/runtime/VariantConversion.h"

namespace {
std::u16string Text(const Variant& v) {
    // A failed read marks the test as failed but does not stop it, so the caller's comparison
    // still runs.
    BString b;
    EXPECT_EQ(v.GetText(&b), S_OK);
    return b.Str();
}

TEST(Variant, ToTextFixedRules) {
    struct Case {
        Variant value;
        const char16_t* text;
    };
    // Floating values use the shortest digits that identify them at their own precision, so 0.1f
    // prints as "0.1" and not as its longer double value. Dates count days from 1899-12-30: 45352
    // is 2024-03-01, a fraction of .25 adds six hours, and a whole day prints no time.
    const Case cases[] = {
        {Variant(42), u"42"},
        {Variant(-9007199254740993LL), u"-9007199254740993"},
        {Variant(0.1), u"0.1"},
        {Variant(1.0 / 3.0), u"0.3333333333333333"},
        {Variant(1e21), u"1e+21"},
        {Variant(-0.0), u"-0"},
        {Variant(0.1f), u"0.1"},
        {Variant(std::nan("")), u"NaN"},
        {Variant(-INFINITY), u"-Infinity"},
        {Variant(true), u"true"},
        {Variant(false), u"false"},
        {Variant::FromDate(45352.0), u"2024-03-01"},
        {Variant::FromDate(45352.25), u"2024-03-01T06:00:00"},
        {Variant(u"as is"), u"as is"},
        {Variant(), u""},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.value), c.text);
}

TEST(Variant, ShortestTextReadsBackToTheSameDouble) {
    // The list includes the smallest subnormal and the largest finite double, and the comparison
    // is exact, without tolerance.
    for (double d : {0.1, 1.0 / 3.0, 2.0 / 3.0, 1e-300, 123456.789, 5e-324, 1.7976931348623157e308}) {
        double back = 0;
        ASSERT_EQ(Variant(Text(Variant(d))).GetDouble(&back), S_OK);
        EXPECT_EQ(back, d);
    }
}

TEST(Variant, FromTextFixedRules) {
    double d = 0;
    EXPECT_EQ(Variant(u" 2.5e3 ").GetDouble(&d), S_OK);
    EXPECT_EQ(d, 2500.0);
    // The decimal separator is a point, and the whole text must be a number. This is stricter than
    // String::AsLong, which reads 5 from "+5x".
    EXPECT_EQ(Variant(u"2,5").GetDouble(&d), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Variant(u"12abc").GetDouble(&d), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Variant(u"").GetDouble(&d), DISP_E_TYPEMISMATCH);
    LONG l = 0;
    EXPECT_EQ(Variant(u"2.5").GetLong(&l), S_OK);
    EXPECT_EQ(l, 2);  // half to even
    EXPECT_EQ(Variant(u"3.5").GetLong(&l), S_OK);
    EXPECT_EQ(l, 4);
    // One below the smallest 32-bit integer is refused as overflow rather than held at the limit.
    EXPECT_EQ(Variant(u"-2147483649").GetLong(&l), DISP_E_OVERFLOW);
    std::int64_t ll = 0;
    // This value has no exact double, so an equal result shows that no precision was lost on the
    // way.
    EXPECT_EQ(Variant(u"9223372036854775807").GetInt64(&ll), S_OK);
    EXPECT_EQ(ll, std::numeric_limits<std::int64_t>::max());
    bool b = false;
    EXPECT_EQ(Variant(u"TRUE").GetBool(&b), S_OK);
    EXPECT_TRUE(b);
    EXPECT_EQ(Variant(u"0").GetBool(&b), S_OK);
    EXPECT_FALSE(b);
    EXPECT_EQ(Variant(u"maybe").GetBool(&b), DISP_E_TYPEMISMATCH);
    DATE date = 0;
    EXPECT_EQ(Variant(u"2024-03-01T06:00:00Z").GetDate(&date), S_OK);
    EXPECT_EQ(date, 45352.25);
    EXPECT_EQ(Variant(u"01/03/2024").GetDate(&date), DISP_E_TYPEMISMATCH);
}

TEST(Variant, NumericRangesAndSpecialValues) {
    Variant big(1e10);
    EXPECT_EQ(big.ChangeType(VT_I4), DISP_E_OVERFLOW);
    EXPECT_EQ(big.Type(), VT_R8);  // unchanged on failure
    EXPECT_EQ(Variant(std::nan("")).ChangeType(VT_I8), DISP_E_OVERFLOW);
    Variant tooBigForFloat(1e300);
    EXPECT_EQ(tooBigForFloat.ChangeType(VT_R4), DISP_E_OVERFLOW);
    Variant t(true);
    ASSERT_EQ(t.ChangeType(VT_I4), S_OK);
    // True is stored as VARIANT_TRUE, whose bits are all set, so it becomes -1 and not 1.
    EXPECT_EQ(t.Get().lVal, -1);
    Variant n = Variant::Null();
    // Null has no text form, unlike an empty variant, which reads as empty text.
    EXPECT_EQ(n.ChangeType(VT_BSTR), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Variant::FromDate(1e9).ChangeType(VT_BSTR), DISP_E_OVERFLOW);
    Variant u8(300);
    EXPECT_EQ(u8.ChangeType(VT_UI1), DISP_E_OVERFLOW);
    Variant neg(-1);
    EXPECT_EQ(neg.ChangeType(VT_UI4), DISP_E_OVERFLOW);
}

// Counts its living instances, so a missing release shows up as a count above zero.
struct Counted final : ComObject<Counted, IUnknown> {
    static int live;
    Counted() { ++live; }
    ~Counted() override { --live; }
};
int Counted::live = 0;

TEST(Variant, LifetimeOfTextsAndReferences) {
    Counted* object = Counted::Create();
    {
        Variant a(static_cast<IUnknown*>(object));
        Variant b(a);
        // The move hands b's reference to c and leaves b empty.
        Variant c(std::move(b));
        EXPECT_TRUE(b.IsEmpty());
        // Gives up the reference from creation; the object now lives only through a and c.
        object->Release();
        EXPECT_EQ(Counted::live, 1);
        // The failed conversion must leave c's reference intact, or the count at the end of the
        // scope would be wrong.
        EXPECT_EQ(c.ChangeType(VT_BSTR), DISP_E_TYPEMISMATCH);
        Variant s(u"text");
        s = a;  // the old text is freed, a reference added
        EXPECT_EQ(s.Type(), VT_UNKNOWN);
    }
    EXPECT_EQ(Counted::live, 0);
    Variant text(u"x");
    VARIANT raw;
    ASSERT_EQ(text.CopyTo(&raw), S_OK);
    // The copy has its own text buffer, so clearing raw does not touch the text that the variant
    // still owns.
    EXPECT_NE(raw.bstrVal, text.Get().bstrVal);
    VariantClear(&raw);
    Variant fromUtf8("caf\xC3\xA9");
    EXPECT_EQ(Text(fromUtf8), u"café");
}

TEST(Variant, ChangeTypeInPlaceOnTheSameVariant) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"17");
    // With one variant as both source and target, the text must be read before it is freed and
    // overwritten by the number.
    ASSERT_EQ(VariantChangeTypeEx(&v, &v, 0x400, 0, VT_I4), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 17);
    VariantClear(&v);
}
}  // namespace
