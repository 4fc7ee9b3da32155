#pragma once
// Colour ramps and the catalogue that holds them by name. A ramp is a list of colour stops (position in [0,
// 1] and an RGB colour) joined by straight lines in RGB.

#include "platform/carto/CartoIds.h"
#include "platform/com/IUnknown.h"

struct IColorRamp : IUnknown {
    static constexpr const IID& iid = IID_IColorRamp;
    using base_interface = IUnknown;
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT GetStopCount(LONG* count) = 0;
    // Stop at index: position in [0, 1] and colour as 0xRRGGBB. E_INVALIDARG outside the list.
    virtual HRESULT GetStop(LONG index, double* position, LONG* rgb) = 0;
    // The colour at position t (clamped to [0, 1]) as 0xRRGGBB.
    virtual HRESULT GetColorAt(double t, LONG* rgb) = 0;

  protected:
    ~IColorRamp() = default;
};

struct IColorRampCatalogItem : IUnknown {
    static constexpr const IID& iid = IID_IColorRampCatalogItem;
    using base_interface = IUnknown;
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT GetCategory(BSTR* category) = 0;
    // A new reference to the item's ramp (answering IColorRamp). `styleSet` and `reserved` name the style set
    // to take the ramp from; the built-in catalogue has one set, so both are read only when not empty, and a
    // set other than the built-in one ("" or "Default") gives S_FALSE with null.
    virtual HRESULT GetColorRamp(const OLECHAR* styleSet, const OLECHAR* reserved, IUnknown** ramp) = 0;

  protected:
    ~IColorRampCatalogItem() = default;
};

struct IColorRampCatalogItems : IUnknown {
    static constexpr const IID& iid = IID_IColorRampCatalogItems;
    using base_interface = IUnknown;
    // The next item of the result list; S_FALSE with null after the last one.
    virtual HRESULT Next(IColorRampCatalogItem** item) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT GetCount(LONG* count) = 0;

  protected:
    ~IColorRampCatalogItems() = default;
};

// How FindItems compares a ramp name with the text searched for (always without regard to case).
enum ColorRampMatch : LONG {
    ColorRampMatchPrefix = 0,
    ColorRampMatchContains = 1,
    ColorRampMatchWhole = 2,
};

struct IColorRampCatalog : IUnknown {
    static constexpr const IID& iid = IID_IColorRampCatalog;
    using base_interface = IUnknown;
    // The items whose name matches `text` under `match` (ColorRampMatch), in the catalogue's order.
    //   category: 0 every category, k the k-th category (1-based) of GetCategory.
    //   searchNames: VARIANT_TRUE compares names; VARIANT_FALSE matches nothing by name.
    //   maxItems: 0 for no limit.
    //   searchCategories: VARIANT_TRUE also takes the items whose category name matches.
    // S_OK with the list, S_FALSE with an empty list when nothing matches; E_INVALIDARG for an unknown
    // category or match code.
    virtual HRESULT FindItems(LONG category, LONG match, const OLECHAR* text, VARIANT_BOOL searchNames,
                              LONG maxItems, VARIANT_BOOL searchCategories,
                              IColorRampCatalogItems** items) = 0;
    virtual HRESULT GetCategoryCount(LONG* count) = 0;
    // Category k (1-based).
    virtual HRESULT GetCategory(LONG k, BSTR* name) = 0;
    // Every item, in the catalogue's order.
    virtual HRESULT GetItems(IColorRampCatalogItems** items) = 0;

  protected:
    ~IColorRampCatalog() = default;
};
