/*
 * Searches the colour ramp catalogue and checks what comes back, from the search rules down to the
 * colours of a single ramp. A search goes from the catalogue to a cursor of items, from an item to
 * its name or its ramp object, and from the ramp to stops and interpolated colours. The cursor is
 * used up as it is read, so each check runs a search of its own.
 */
#include "platform/carto/ColorRampCatalog.h"

#include <gtest/gtest.h>

#include "platform/carto/IColorRamp.h"
#include "platform/com/ComPtr.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

namespace {

// A failure is reported with EXPECT because the ASSERT macros can be used only in functions that
// return void.
ComPtr<IColorRampCatalog> Catalog() {
    ComPtr<IColorRampCatalog> catalog;
    EXPECT_EQ(AfCreateInstance(CLSID_ColorRampCatalog, catalog.Put()), S_OK);
    return catalog;
}

// Reads the cursor to its end, so a second call on the same items would find nothing left.
std::vector<std::u16string> Names(IColorRampCatalogItems* items) {
    std::vector<std::u16string> names;
    ComPtr<IColorRampCatalogItem> item;
    while (items->Next(item.Put()) == S_OK) {
        BString name;
        item->GetName(&name);
        names.push_back(name.Str());
    }
    return names;
}

TEST(ColorRampCatalog, FindsARampByItsWholeNameWithoutRegardToCase) {
    auto catalog = Catalog();
    for (const char16_t* text : {u"Spectrum-Full Bright", u"spectrum-full BRIGHT"}) {
        ComPtr<IColorRampCatalogItems> items;
        ASSERT_EQ(
            catalog->FindItems(0, ColorRampMatchWhole, text, VARIANT_TRUE, 0, VARIANT_FALSE, items.Put()),
            S_OK);
        // Both spellings must give the name as the catalogue holds it, not as it was typed.
        EXPECT_EQ(Names(items.Get()), std::vector<std::u16string>{u"Spectrum-Full Bright"});
    }
}

TEST(ColorRampCatalog, SearchResultsFollowTheRules) {
    // The fields stand in the order of FindItems' arguments. The two flags choose whether the text
    // is matched against ramp names or category names; with both off nothing matches, as the last
    // case shows. Category 0 searches all categories and a max of 0 sets no limit.
    struct Case {
        LONG category, match;
        const char16_t* text;
        VARIANT_BOOL names;
        LONG max;
        VARIANT_BOOL categories;
        HRESULT result;
        std::vector<std::u16string> found;
    };
    const Case cases[] = {
        {0, ColorRampMatchWhole, u"Spectrum", VARIANT_TRUE, 0, VARIANT_FALSE, S_FALSE, {}},
        {0,
         ColorRampMatchPrefix,
         u"b",
         VARIANT_TRUE,
         0,
         VARIANT_FALSE,
         S_OK,
         {u"Black to White", u"Blue to Red"}},
        {0, ColorRampMatchPrefix, u"b", VARIANT_TRUE, 1, VARIANT_FALSE, S_OK, {u"Black to White"}},
        {2, ColorRampMatchPrefix, u"b", VARIANT_TRUE, 0, VARIANT_FALSE, S_OK, {u"Blue to Red"}},
        {0,
         ColorRampMatchContains,
         u"TO",
         VARIANT_TRUE,
         0,
         VARIANT_FALSE,
         S_OK,
         {u"Black to White", u"Blue to Red", u"Green to Blue"}},
        {0,
         ColorRampMatchWhole,
         u"Dichromatic Ramps",
         VARIANT_FALSE,
         0,
         VARIANT_TRUE,
         S_OK,
         {u"Blue to Red", u"Green to Blue"}},
        {0, ColorRampMatchWhole, u"Spectrum-Full Bright", VARIANT_FALSE, 0, VARIANT_FALSE, S_FALSE, {}},
    };
    auto catalog = Catalog();
    for (const auto& c : cases) {
        ComPtr<IColorRampCatalogItems> items;
        EXPECT_EQ(catalog->FindItems(c.category, c.match, c.text, c.names, c.max, c.categories, items.Put()),
                  c.result);
        // A search without a match answers S_FALSE but still hands out a cursor, an empty one.
        ASSERT_TRUE(items);
        EXPECT_EQ(Names(items.Get()), c.found);
    }
    ComPtr<IColorRampCatalogItems> items;
    EXPECT_EQ(catalog->FindItems(3, 0, u"", VARIANT_TRUE, 0, VARIANT_FALSE, items.Put()), E_INVALIDARG);
    EXPECT_EQ(catalog->FindItems(0, 3, u"", VARIANT_TRUE, 0, VARIANT_FALSE, items.Put()), E_INVALIDARG);
}

TEST(ColorRampCatalog, TheItemGivesTheRampWithItsStops) {
    auto catalog = Catalog();
    ComPtr<IColorRampCatalogItems> items;
    catalog->FindItems(0, ColorRampMatchWhole, u"Spectrum-Full Bright", VARIANT_TRUE, 0, VARIANT_FALSE,
                       items.Put());
    ComPtr<IColorRampCatalogItem> item;
    ASSERT_EQ(items->Next(item.Put()), S_OK);
    ComPtr<IUnknown> object;
    ASSERT_EQ(item->GetColorRamp(u"", u"", object.Put()), S_OK);
    auto ramp = ComPtr<IColorRamp>::QueryFrom(object);
    ASSERT_TRUE(ramp);
    LONG stops = 0, rgb = 0;
    ramp->GetStopCount(&stops);
    EXPECT_EQ(stops, 5);
    ramp->GetColorAt(0, &rgb);
    EXPECT_EQ(rgb, 0x0000FF);
    ramp->GetColorAt(1, &rgb);
    EXPECT_EQ(rgb, 0xFF0000);
    // The second of five even stops is at 0.25, so 0.125 lies midway. Green is then 127.5, which
    // rounds up to 0x80.
    ramp->GetColorAt(0.125, &rgb);  // half-way from blue to cyan
    EXPECT_EQ(rgb, 0x0080FF);
    ramp->GetColorAt(7, &rgb);  // clamped to the high end
    EXPECT_EQ(rgb, 0xFF0000);
    double position = 0;
    // Stop indexes end at 4. An index beyond them is refused, whereas a position beyond the ramp
    // is clamped.
    EXPECT_EQ(ramp->GetStop(5, &position, &rgb), E_INVALIDARG);
    EXPECT_EQ(items->Next(item.Put()), S_FALSE);
    // At the end of the cursor the item is also emptied, so no stale item remains from the call
    // before.
    EXPECT_FALSE(item);
}

}  // namespace
