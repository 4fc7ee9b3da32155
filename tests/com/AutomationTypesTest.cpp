/*
 * Checks that the BSTR, VARIANT and SAFEARRAY functions keep track of what they own. Strings are
 * measured by their stored length, copies of variants and arrays must outlive their source, and
 * indexes or sizes out of range must be refused. Ownership is observed in two ways: a counting COM
 * object shows when its last reference goes, and text is read back after the original has been
 * cleared or destroyed.
 */
#include <gtest/gtest.h>

#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace {
// Counts its living instances, so a test can see a reference that was leaked or dropped too early.
struct Tracked final : ComObject<Tracked, IUnknown> {
    static int live;
    Tracked() { ++live; }
    ~Tracked() override { --live; }
};
int Tracked::live = 0;

TEST(Bstr, LengthPrefixAndEmbeddedZeros) {
    BSTR b = SysAllocStringLen(u"a\0b", 3);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(SysStringByteLen(b), 6u);
    EXPECT_EQ(b[3], 0);
    SysFreeString(b);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysAllocString(static_cast<const OLECHAR*>(nullptr)), nullptr);
    EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);  // too large: refused, not wrapped
}

TEST(Variant, CopyAndClearOwnWhatTheyHold) {
    VARIANT a, b;
    VariantInit(&a);
    VariantInit(&b);
    a.vt = VT_UNKNOWN;
    a.punkVal = Tracked::Create();
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    VariantClear(&a);
    // The object survives because b took its own reference; clearing b drops the last one.
    EXPECT_EQ(Tracked::live, 1);
    VariantClear(&b);
    EXPECT_EQ(Tracked::live, 0);
    a.vt = VT_BSTR;
    a.bstrVal = SysAllocString(u"text");
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_NE(a.bstrVal, b.bstrVal);
    VariantClear(&a);
    EXPECT_EQ(std::u16string(b.bstrVal), u"text");
    VariantClear(&b);
    EXPECT_EQ(b.vt, VT_EMPTY);
}

TEST(SafeArray, BoundsAreCheckedOnEveryIndex) {
    // Each bound is the element count first, then the lower bound: {3, -1} ends at -1 + 3 - 1 = 1.
    SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, -1}};  // rows 1..2, columns -1..1
    SAFEARRAY* a = SafeArrayCreate(VT_I4, 2, bounds);
    ASSERT_NE(a, nullptr);
    LONG lo = 0, hi = 0;
    EXPECT_EQ(SafeArrayGetLBound(a, 2, &lo), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(a, 2, &hi), S_OK);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 1);
    EXPECT_EQ(SafeArrayGetUBound(a, 3, &hi), DISP_E_BADINDEX);
    LONG value = 7;
    // badRow fails on row 0, below 1, though its column is fine; badColumn fails on column 2,
    // above 1.
    const LONG good[2] = {2, 1}, badRow[2] = {0, 0}, badColumn[2] = {1, 2};
    EXPECT_EQ(SafeArrayPutElement(a, good, &value), S_OK);
    EXPECT_EQ(SafeArrayPutElement(a, badRow, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetElement(a, badColumn, &value), DISP_E_BADINDEX);
    value = 0;
    EXPECT_EQ(SafeArrayGetElement(a, good, &value), S_OK);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(SafeArrayElementCount(a), 6u);
    SafeArrayDestroy(a);
}

TEST(SafeArray, ElementsAreOwnedAndCopiedDeeply) {
    SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 2);
    BSTR t = SysAllocString(u"one");
    const LONG i0 = 0;
    ASSERT_EQ(SafeArrayPutElement(texts, &i0, &t), S_OK);  // copies the text in
    SysFreeString(t);
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(texts, &copy), S_OK);
    SafeArrayDestroy(texts);
    BSTR out = nullptr;
    ASSERT_EQ(SafeArrayGetElement(copy, &i0, &out), S_OK);
    EXPECT_EQ(std::u16string(out), u"one");
    SysFreeString(out);
    SafeArrayDestroy(copy);

    SAFEARRAY* objects = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    Tracked* object = Tracked::Create();
    IUnknown* unknown = object;
    ASSERT_EQ(SafeArrayPutElement(objects, &i0, &unknown), S_OK);
    object->Release();
    EXPECT_EQ(Tracked::live, 1);
    SafeArrayDestroy(objects);
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
    // 0x10000 * 0x10000 is 2^32, which would wrap to 0 in 32 bits.
    SAFEARRAYBOUND huge[2] = {{0x10000, 0}, {0x10000, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_I4, 2, huge), nullptr);  // element count beyond 32 bits
}
}  // namespace
