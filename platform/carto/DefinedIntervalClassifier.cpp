/*
 * Places breaks at whole multiples of an interval, either put by the caller or derived from the
 * histogram. The requested class count is ignored.
 */
#include "platform/carto/DefinedIntervalClassifier.h"

#include <cmath>

#include "platform/carto/CartoErrorText.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_DefinedIntervalClassifier,
                                          &CreateHostObject<DefinedIntervalClassifier>);

namespace {
// More classes than any map legend shows: an interval that would give more is refused at Classify.
constexpr double kMostClasses = 10000;
}  // namespace

HRESULT DefinedIntervalClassifier::GetInterval(double* interval) {
    if (interval == nullptr) return E_POINTER;
    *interval = Interval();
    return S_OK;
}

HRESULT DefinedIntervalClassifier::PutInterval(double interval) {
    // Refusing 0 here keeps it free to mark that no interval was put.
    if (!std::isfinite(interval) || interval <= 0) return E_INVALIDARG;
    interval_ = interval;
    return S_OK;
}

// Without a put interval, a fifth of the range: values from 0 to 50 give 10. An empty histogram or
// a single distinct value gives 1, so ComputeBreaks never divides by a zero step.
double DefinedIntervalClassifier::Interval() const {
    if (interval_ > 0) return interval_;
    const ClassifierHistogram& h = Histogram();
    if (h.Empty() || h.Maximum() == h.Minimum()) return 1;
    return (h.Maximum() - h.Minimum()) / 5;
}

std::vector<double> DefinedIntervalClassifier::ComputeBreaks(const ClassifierHistogram& histogram,
                                                             LONG) const {
    const double low = histogram.Minimum(), high = histogram.Maximum(), step = Interval();
    std::vector<double> inner;
    if ((high - low) / step > kMostClasses) return {};
    // Starts at the first multiple above the minimum. From 3 to 17 with step 5, k runs from 1 to 3
    // and the breaks are 3, 5, 10, 15, 17. Multiplying k afresh avoids the rounding error that
    // repeated adding would build up.
    for (double k = std::floor(low / step) + 1; k * step < high; ++k) inner.push_back(k * step);
    return BoundedBreaks(low, inner, high);
}
