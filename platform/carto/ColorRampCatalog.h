#pragma once
// The built-in colour-ramp catalogue: a fixed list of named ramps in two categories, searched by name.

#include <string>
#include <vector>

#include "platform/carto/ColorRamp.h"
#include "platform/carto/IColorRamp.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

struct ColorRampEntry {
    std::u16string name;
    std::u16string category;
    std::vector<ColorStop> stops;
};

class ColorRampCatalog final : public ComObject<ColorRampCatalog, IColorRampCatalog> {
  public:
    HRESULT FindItems(LONG category, LONG match, const OLECHAR* text, VARIANT_BOOL searchNames, LONG maxItems,
                      VARIANT_BOOL searchCategories, IColorRampCatalogItems** items) override;
    HRESULT GetCategoryCount(LONG* count) override;
    HRESULT GetCategory(LONG k, BSTR* name) override;
    HRESULT GetItems(IColorRampCatalogItems** items) override;

    // The catalogue's ramps, in order.
    static const std::vector<ColorRampEntry>& Entries();
    // The categories, in order of first appearance.
    static const std::vector<std::u16string>& Categories();
    // A new ramp of the entry whose name equals `name` without regard to case; null when none.
    static ComPtr<IColorRamp> MakeRamp(std::u16string_view name);
};

// One item of a search result.
class ColorRampCatalogItem final : public ComObject<ColorRampCatalogItem, IColorRampCatalogItem> {
  public:
    explicit ColorRampCatalogItem(const ColorRampEntry& entry) : entry_(entry) {}
    HRESULT GetName(BSTR* name) override;
    HRESULT GetCategory(BSTR* category) override;
    HRESULT GetColorRamp(const OLECHAR* styleSet, const OLECHAR* reserved, IUnknown** ramp) override;

  private:
    const ColorRampEntry& entry_;
};

// The result list of a search, read front to back with Next.
class ColorRampCatalogItems final : public ComObject<ColorRampCatalogItems, IColorRampCatalogItems> {
  public:
    explicit ColorRampCatalogItems(std::vector<const ColorRampEntry*> entries)
        : entries_(std::move(entries)) {}
    HRESULT Next(IColorRampCatalogItem** item) override;
    HRESULT Reset() override;
    HRESULT GetCount(LONG* count) override;

  private:
    std::vector<const ColorRampEntry*> entries_;
    std::size_t next_ = 0;
};
