#pragma once
// The histogram of a field's values: fed with numbers a block at a time (nulls, NaN, left out), read as the
// distinct values with their counts and the values' statistics.

#include "platform/carto/ClassificationIds.h"
#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"

struct IHistogramValues : IUnknown {
    static constexpr const IID& iid = IID_IHistogramValues;
    using base_interface = IUnknown;
    // Adds values[0 .. count); NaN and infinite values are nulls and are not counted. E_POINTER for null
    // values with a count above 0, E_INVALIDARG for a negative count.
    virtual HRESULT AddValues(const double* values, LONG count) = 0;
    virtual HRESULT Clear() = 0;

  protected:
    ~IHistogramValues() = default;
};

struct IHistogramObject : IUnknown {
    static constexpr const IID& iid = IID_IHistogramObject;
    using base_interface = IUnknown;
    // The distinct values ascending and their counts (two VT_ARRAY | VT_R8 of one length, empty when no
    // value was added) and the number of nulls left out (VT_R8).
    virtual HRESULT GetHistogram(VARIANT* values, VARIANT* frequencies, VARIANT* nulls) = 0;

  protected:
    ~IHistogramObject() = default;
};

struct IHistogramStatistics : IUnknown {
    static constexpr const IID& iid = IID_IHistogramStatistics;
    using base_interface = IUnknown;
    // The mean of the values counted; S_FALSE and 0 without values.
    virtual HRESULT GetFirstValue(double* mean) = 0;
    // Their standard deviation (of the population, not of a sample); S_FALSE and 0 without values.
    virtual HRESULT GetSecondValue(double* standardDeviation) = 0;

  protected:
    ~IHistogramStatistics() = default;
};
