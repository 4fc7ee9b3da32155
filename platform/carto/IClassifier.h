#pragma once
// Classifiers: class breaks computed from a histogram of a field's values (its distinct values in ascending
// order and how often each occurs).

#include "platform/carto/ClassificationIds.h"
#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"

struct IClassifier : IUnknown {
    static constexpr const IID& iid = IID_IClassifier;
    using base_interface = IUnknown;
    // Two one-dimensional VT_ARRAY | VT_R8 of one length: the distinct values, ascending, and their counts
    // (each above 0). E_INVALIDARG for arrays of other types or lengths, values out of order, a count that is
    // not above 0, or a value that is not finite.
    virtual HRESULT SetHistogram(VARIANT values, VARIANT frequencies) = 0;
    // Computes the breaks for *classes classes (at least 1) and writes back how many it made: fewer when the
    // values do not give that many distinct classes; defined-interval and standard-deviation classifiers
    // make as many as their interval gives. E_INVALIDARG for a count below 1; E_FAIL (with error information)
    // when the histogram holds no value.
    virtual HRESULT Classify(LONG* classes) = 0;
    // VT_ARRAY | VT_R8: element 0 the lower bound of the first class, element j (j >= 1) the upper bound of
    // class j - 1, ascending. E_FAIL before a successful Classify.
    virtual HRESULT GetBreaks(VARIANT* breaks) = 0;

  protected:
    ~IClassifier() = default;
};

// The class width of a defined-interval classification.
struct IClassifierInterval : IUnknown {
    static constexpr const IID& iid = IID_IClassifierInterval;
    using base_interface = IUnknown;
    // The interval put, else a fifth of the histogram's range (1 before a histogram, or for one value).
    virtual HRESULT GetInterval(double* interval) = 0;
    // E_INVALIDARG for an interval that is not finite and above 0.
    virtual HRESULT PutInterval(double interval) = 0;

  protected:
    ~IClassifierInterval() = default;
};

// The mean and standard deviation a standard-deviation classification is centred on; taken from the
// histogram when not put.
struct IClassifierStatistics : IUnknown {
    static constexpr const IID& iid = IID_IClassifierStatistics;
    using base_interface = IUnknown;
    virtual HRESULT PutFirstValue(double mean) = 0;
    virtual HRESULT PutSecondValue(double standardDeviation) = 0;

  protected:
    ~IClassifierStatistics() = default;
};
