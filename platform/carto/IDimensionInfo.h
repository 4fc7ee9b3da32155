#pragma once
// Dimension information that a multidimensional raster dataset carries itself: its dimensions besides x and
// y, the slices along each (a start and an end value; both the coordinate of a position, an automation date
// for the time dimension), their texts, and which slice the dataset shows.

#include "platform/carto/DimensionIds.h"
#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"

struct IDataset;

struct IDimensionInfo : IUnknown {
    static constexpr const IID& iid = IID_IDimensionInfo;
    using base_interface = IUnknown;
    virtual HRESULT GetDimensionCount(LONG* count) = 0;
    // E_INVALIDARG outside [0, count).
    virtual HRESULT GetDimensionName(LONG index, BSTR* name) = 0;
    // The dimension's name as the data spells it (exact match first, then without regard to case); S_FALSE
    // and null when there is no such dimension.
    virtual HRESULT FindDimension(const OLECHAR* name, BSTR* spelled) = 0;
    // Two VT_ARRAY | VT_R8 of one length: slice i runs from starts[i] to ends[i]. E_INVALIDARG for a name
    // that is no dimension.
    virtual HRESULT GetSlices(const OLECHAR* dimension, VARIANT* starts, VARIANT* ends) = 0;
    // The text of a value along the dimension: an ISO 8601 date on the time dimension, else the number.
    virtual HRESULT ValueToText(const OLECHAR* dimension, double value, BSTR* text) = 0;
    // The value a text stands for (a date on the time dimension, else a number). E_INVALIDARG, with the
    // reason as error information, for a text that is neither.
    virtual HRESULT TextToValue(const OLECHAR* dimension, const OLECHAR* text, double* value) = 0;
    // The standard time dimension; S_FALSE and null when the data has none.
    virtual HRESULT GetStandardTimeDimension(BSTR* name) = 0;
    // The position of the slice the dataset shows.
    virtual HRESULT GetSelectedSlice(const OLECHAR* dimension, LONG* index) = 0;

  protected:
    ~IDimensionInfo() = default;
};

// A dataset over the same variable that shows other slices.
struct IMultidimensionalSlices : IUnknown {
    static constexpr const IID& iid = IID_IMultidimensionalSlices;
    using base_interface = IUnknown;
    // The slice of each dimension a filter of the list (IDimensionFilterList, may be null) names, and of
    // the time dimension the time definition's extent (ITimeDefinition, may be null); every other dimension
    // keeps its slice. A filter or extent must match a slice's start and end exactly: E_INVALIDARG, with the
    // reason as error information, otherwise and for a filter naming no dimension.
    virtual HRESULT SelectSlices(IUnknown* filters, IUnknown* timeDefinition, IDataset** dataset) = 0;

  protected:
    ~IMultidimensionalSlices() = default;
};
