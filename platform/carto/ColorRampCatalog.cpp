/*
 * Serves a fixed table of colour ramps, searched by name or category. A search collects pointers
 * to table entries into a result list; the list's Next wraps one entry at a time in an item, and
 * the item builds a fresh ramp when asked for it. Lists and items refer to the table's entries
 * without copying them, so the table must stay unchanged once built. Category numbers count from 1
 * in the order in which the table first mentions each category.
 */
#include "platform/carto/ColorRampCatalog.h"

#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

static HostClassRegistration registration(CLSID_ColorRampCatalog, &CreateHostObject<ColorRampCatalog>);

namespace {

// Compares without regard to case. For a prefix the candidate is cut to the text's length first:
// "gr" meets the "Gr" of "Green to Blue". An empty text matches every candidate as prefix or as
// contained text, but as a whole name only an empty one.
bool Matches(std::u16string_view candidate, std::u16string_view text, LONG match) {
    String folded(candidate);
    switch (match) {
        case ColorRampMatchPrefix:
            return String::CompareNoCase(String(candidate).Left(static_cast<int>(text.size())).View(),
                                         text) == 0;
        case ColorRampMatchContains:
            return text.empty() || folded.FindNoCase(text) >= 0;
        default:
            return String::CompareNoCase(candidate, text) == 0;
    }
}

}  // namespace

// Built on the first call and kept for the life of the process, which keeps the pointers and
// references held by result lists and items valid. Reordering the entries changes the order of
// search results and can renumber the categories.
const std::vector<ColorRampEntry>& ColorRampCatalog::Entries() {
    // Positions and colours of each ramp's stops; the low end of the data takes the first colour.
    static const std::vector<ColorRampEntry> entries = {
        {u"Spectrum-Full Bright",
         u"Default Ramps",
         {{0.0, 0x0000FF}, {0.25, 0x00FFFF}, {0.5, 0x00FF00}, {0.75, 0xFFFF00}, {1.0, 0xFF0000}}},
        {u"Black to White", u"Default Ramps", {{0.0, 0x000000}, {1.0, 0xFFFFFF}}},
        {u"Temperature", u"Default Ramps", {{0.0, 0x313695}, {0.5, 0xFFFFBF}, {1.0, 0xA50026}}},
        {u"Blue to Red", u"Dichromatic Ramps", {{0.0, 0x0000FF}, {1.0, 0xFF0000}}},
        {u"Green to Blue", u"Dichromatic Ramps", {{0.0, 0x00A000}, {1.0, 0x0000C0}}},
    };
    return entries;
}

// Derived from Entries once, so a new category needs only an entry that names it. As the table
// stands, "Default Ramps" is number 1 and "Dichromatic Ramps" number 2.
const std::vector<std::u16string>& ColorRampCatalog::Categories() {
    static const std::vector<std::u16string> categories = [] {
        std::vector<std::u16string> names;
        for (const auto& e : Entries()) {
            bool seen = false;
            for (const auto& n : names) seen = seen || n == e.category;
            if (!seen) names.push_back(e.category);
        }
        return names;
    }();
    return categories;
}

ComPtr<IColorRamp> ColorRampCatalog::MakeRamp(std::u16string_view name) {
    for (const auto& e : Entries())
        if (String::CompareNoCase(e.name, name) == 0)
            return ComPtr<IColorRamp>::Attach(new ColorRamp(e.name, e.stops));
    return {};
}

// Category 0 searches all categories, and a maxItems of 0 or less sets no limit. An entry is found
// when either enabled search matches; with both switched off nothing is. Category 2 with "blue" as
// contained text in names finds "Blue to Red" and "Green to Blue", or just the first when maxItems
// is 1.
HRESULT ColorRampCatalog::FindItems(LONG category, LONG match, const OLECHAR* text, VARIANT_BOOL searchNames,
                                    LONG maxItems, VARIANT_BOOL searchCategories,
                                    IColorRampCatalogItems** items) {
    if (items == nullptr) return E_POINTER;
    *items = nullptr;
    const auto& categories = Categories();
    if (category < 0 || static_cast<std::size_t>(category) > categories.size()) return E_INVALIDARG;
    if (match < ColorRampMatchPrefix || match > ColorRampMatchWhole) return E_INVALIDARG;
    const std::u16string_view wanted = text ? text : u"";
    try {
        std::vector<const ColorRampEntry*> found;
        for (const auto& e : Entries()) {
            if (maxItems > 0 && found.size() >= static_cast<std::size_t>(maxItems)) break;
            if (category > 0 && e.category != categories[category - 1]) continue;
            const bool byName = searchNames != VARIANT_FALSE && Matches(e.name, wanted, match);
            const bool byCategory = searchCategories != VARIANT_FALSE && Matches(e.category, wanted, match);
            if (byName || byCategory) found.push_back(&e);
        }
        // Read before the move below, which takes the vector's contents. A search without matches
        // still hands out a list, an empty one, along with S_FALSE.
        const bool any = !found.empty();
        *items = new ColorRampCatalogItems(std::move(found));
        return any ? S_OK : S_FALSE;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ColorRampCatalog::GetCategoryCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(Categories().size());
    return S_OK;
}

HRESULT ColorRampCatalog::GetCategory(LONG k, BSTR* name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    // Counts from 1, like FindItems' category argument, where 0 stands for all and so names no
    // category here.
    if (k < 1 || static_cast<std::size_t>(k) > Categories().size()) return E_INVALIDARG;
    return String(Categories()[k - 1]).CopyTo(name);
}

HRESULT ColorRampCatalog::GetItems(IColorRampCatalogItems** items) {
    if (items == nullptr) return E_POINTER;
    try {
        std::vector<const ColorRampEntry*> all;
        for (const auto& e : Entries()) all.push_back(&e);
        *items = new ColorRampCatalogItems(std::move(all));
        return S_OK;
    } catch (const std::bad_alloc&) {
        *items = nullptr;
        return E_OUTOFMEMORY;
    }
}

HRESULT ColorRampCatalogItem::GetName(BSTR* name) {
    return String(entry_.name).CopyTo(name);
}

HRESULT ColorRampCatalogItem::GetCategory(BSTR* category) {
    return String(entry_.category).CopyTo(category);
}

HRESULT ColorRampCatalogItem::GetColorRamp(const OLECHAR* styleSet, const OLECHAR* reserved,
                                           IUnknown** ramp) {
    if (ramp == nullptr) return E_POINTER;
    *ramp = nullptr;
    const std::u16string_view set = styleSet ? styleSet : u"";
    (void)reserved;
    // No style set, an empty one or "Default" in any case gives the ramp; another set gives
    // S_FALSE and a null ramp.
    if (!set.empty() && String::CompareNoCase(set, u"Default") != 0) return S_FALSE;
    try {
        *ramp = static_cast<IColorRamp*>(new ColorRamp(entry_.name, entry_.stops));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Each call makes a new item whose reference passes to the caller; past the end the item is null
// and the result S_FALSE.
HRESULT ColorRampCatalogItems::Next(IColorRampCatalogItem** item) {
    if (item == nullptr) return E_POINTER;
    *item = nullptr;
    if (next_ >= entries_.size()) return S_FALSE;
    try {
        *item = new ColorRampCatalogItem(*entries_[next_]);
        // Advanced only once the item exists, so a call that ran out of memory can be repeated for
        // the same entry.
        ++next_;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ColorRampCatalogItems::Reset() {
    next_ = 0;
    return S_OK;
}

HRESULT ColorRampCatalogItems::GetCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(entries_.size());
    return S_OK;
}
