#pragma once
// The histogram a classifier works on, read from IClassifier::SetHistogram's arrays, with the sums the
// classifications share; and the breaks handed back as an automation array.

#include <vector>

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"

class ClassifierHistogram {
  public:
    // E_INVALIDARG (nothing changed) for arrays that break IClassifier::SetHistogram's rules.
    HRESULT Read(const VARIANT& values, const VARIANT& frequencies);

    bool Empty() const { return values_.empty(); }
    const std::vector<double>& Values() const { return values_; }
    const std::vector<double>& Counts() const { return counts_; }
    double Minimum() const { return values_.front(); }
    double Maximum() const { return values_.back(); }
    double Total() const { return total_; }
    double Mean() const;
    // Of the population.
    double StandardDeviation() const;

  private:
    std::vector<double> values_, counts_;
    double total_ = 0;
};

// A VT_ARRAY | VT_R8 of the numbers.
HRESULT DoublesToVariant(const std::vector<double>& numbers, VARIANT* out);
// The numbers of a one-dimensional VT_ARRAY | VT_R8; false for anything else.
bool VariantToDoubles(const VARIANT& in, std::vector<double>* numbers);
