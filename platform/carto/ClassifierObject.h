#pragma once
// The part every classifier class shares: the histogram it is given, Classify's checks, and the breaks it
// hands out. A class derives as
//   class QuantileClassifier final : public ClassifierObject<QuantileClassifier> { ... };
// and supplies `std::vector<double> ComputeBreaks(const ClassifierHistogram&, LONG classes)`, called with a
// histogram that holds at least one value and a count of at least 1.

#include <vector>

#include "platform/carto/CartoErrorText.h"
#include "platform/carto/ClassifierHistogram.h"
#include "platform/carto/IClassifier.h"
#include "platform/com/ComObject.h"

template <class Derived, class... Extra>
class ClassifierObject : public ComObject<Derived, IClassifier, Extra...> {
  public:
    HRESULT SetHistogram(VARIANT values, VARIANT frequencies) override {
        const HRESULT hr = histogram_.Read(values, frequencies);
        if (SUCCEEDED(hr)) breaks_.clear();
        return hr;
    }
    HRESULT Classify(LONG* classes) override {
        if (classes == nullptr) return E_POINTER;
        if (*classes < 1) return E_INVALIDARG;
        if (histogram_.Empty()) {
            return FailWithText(E_FAIL,
                                u"there is no value to classify: the field holds only nulls or no rows");
        }
        try {
            breaks_ = static_cast<Derived*>(this)->ComputeBreaks(histogram_, *classes);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        *classes = breaks_.empty() ? 0 : static_cast<LONG>(breaks_.size() - 1);
        return S_OK;
    }
    HRESULT GetBreaks(VARIANT* breaks) override {
        if (breaks == nullptr) return E_POINTER;
        VariantInit(breaks);
        if (breaks_.empty()) return E_FAIL;
        return DoublesToVariant(breaks_, breaks);
    }

  protected:
    const ClassifierHistogram& Histogram() const { return histogram_; }

  private:
    ClassifierHistogram histogram_;
    std::vector<double> breaks_;
};

// The lower bound, then every candidate strictly between the minimum and the maximum in ascending order,
// then the maximum: the shape of every classification's breaks.
std::vector<double> BoundedBreaks(double minimum, const std::vector<double>& inner, double maximum);
