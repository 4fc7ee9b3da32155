/*
 * Collects numbers in blocks and answers with their distinct values, counts, mean and standard
 * deviation. AddValues only appends; the first read after it calls Condense, which sorts the new
 * values together with the old and rebuilds the distinct values and counts that all reads share.
 * Values may therefore be added and read in any order, and Clear starts afresh.
 */
#include "platform/carto/HistogramObject.h"

#include <algorithm>
#include <cmath>

#include "platform/carto/ClassifierHistogram.h"
#include "platform/carto/DoubleSort.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_HistogramObject, &CreateHostObject<HistogramObject>);

// NaN and infinities are only counted as nulls and take no part in the statistics. A null pointer
// is accepted when count is 0.
HRESULT HistogramObject::AddValues(const double* values, LONG count) {
    if (count < 0) return E_INVALIDARG;
    if (count > 0 && values == nullptr) return E_POINTER;
    try {
        for (LONG i = 0; i < count; ++i) {
            if (std::isfinite(values[i]))
                added_.push_back(values[i]);
            else
                ++nulls_;
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT HistogramObject::Clear() {
    added_.clear();
    distinct_.clear();
    counts_.clear();
    nulls_ = 0;
    return S_OK;
}

// Merges the values added since the last read into the distinct values and their counts.
void HistogramObject::Condense() {
    // Makes repeated reads cheap: with nothing new, the lists are already up to date.
    if (added_.empty()) return;
    // Old values are written out again as often as they were counted, then sorted with the new
    // ones. With 2 counted twice, 5 once, and 5 and 3 added, the sorted list 2, 2, 3, 5, 5 gives
    // distinct values 2, 3, 5 and counts 2, 1, 2.
    for (std::size_t i = 0; i < distinct_.size(); ++i)
        added_.insert(added_.end(), static_cast<std::size_t>(counts_[i]), distinct_[i]);
    DoubleSort::Ascending(added_);
    distinct_.clear();
    counts_.clear();
    for (double v : added_) {
        // Equal values are neighbours after the sort, so comparing with the last distinct value is
        // enough.
        if (distinct_.empty() || distinct_.back() != v) {
            distinct_.push_back(v);
            counts_.push_back(0);
        }
        ++counts_.back();
    }
    added_.clear();
    added_.shrink_to_fit();
}

HRESULT HistogramObject::GetHistogram(VARIANT* values, VARIANT* frequencies, VARIANT* nulls) {
    if (values == nullptr || frequencies == nullptr || nulls == nullptr) return E_POINTER;
    // VariantInit does not free what a variant held, so callers must pass variants that own
    // nothing.
    VariantInit(values);
    VariantInit(frequencies);
    VariantInit(nulls);
    try {
        Condense();
        HRESULT hr = DoublesToVariant(distinct_, values);
        if (SUCCEEDED(hr)) hr = DoublesToVariant(counts_, frequencies);
        if (FAILED(hr)) {
            // If the second array fails, the first is released, so the caller gets no half result.
            VariantClear(values);
            return hr;
        }
        nulls->vt = VT_R8;
        nulls->dblVal = nulls_;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Weights each distinct value by its count: 2, 3, 5 with counts 2, 1, 2 give 17 / 5 = 3.4. Without
// values the result is S_FALSE and a mean of 0.
HRESULT HistogramObject::GetFirstValue(double* mean) {
    if (mean == nullptr) return E_POINTER;
    *mean = 0;
    try {
        Condense();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    double total = 0, sum = 0;
    for (std::size_t i = 0; i < distinct_.size(); ++i) {
        total += counts_[i];
        sum += counts_[i] * distinct_[i];
    }
    if (total == 0) return S_FALSE;
    *mean = sum / total;
    return S_OK;
}

// Divides by the number of values, not by one less: the example with mean 3.4 gives the root of
// 9.2 / 5, about 1.36.
HRESULT HistogramObject::GetSecondValue(double* standardDeviation) {
    if (standardDeviation == nullptr) return E_POINTER;
    *standardDeviation = 0;
    double mean = 0;
    HRESULT hr = GetFirstValue(&mean);
    // S_FALSE for no values returns here too, which keeps total above 0 in the division.
    // GetFirstValue has also condensed the lists used below.
    if (hr != S_OK) return hr;
    double total = 0, squares = 0;
    for (std::size_t i = 0; i < distinct_.size(); ++i) {
        total += counts_[i];
        squares += counts_[i] * (distinct_[i] - mean) * (distinct_[i] - mean);
    }
    *standardDeviation = std::sqrt(squares / total);
    return S_OK;
}
