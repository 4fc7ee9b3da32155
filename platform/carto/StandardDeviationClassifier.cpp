/*
 * Turns a histogram's range, mean and deviation into class breaks spaced one deviation apart. The
 * two put methods only store overrides; ComputeBreaks picks each override or the histogram's own
 * figure, independently of the other.
 */
#include "platform/carto/StandardDeviationClassifier.h"

#include <cmath>

#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_StandardDeviationClassifier,
                                          &CreateHostObject<StandardDeviationClassifier>);

HRESULT StandardDeviationClassifier::PutFirstValue(double mean) {
    if (!std::isfinite(mean)) return E_INVALIDARG;
    mean_ = mean;
    return S_OK;
}

HRESULT StandardDeviationClassifier::PutSecondValue(double standardDeviation) {
    // Zero is accepted and later yields no inner breaks; a negative deviation would reverse the
    // order of the breaks.
    if (!std::isfinite(standardDeviation) || standardDeviation < 0) return E_INVALIDARG;
    deviation_ = standardDeviation;
    return S_OK;
}

std::vector<double> StandardDeviationClassifier::ComputeBreaks(const ClassifierHistogram& histogram,
                                                               LONG) const {
    const double low = histogram.Minimum(), high = histogram.Maximum();
    const double mean = mean_.value_or(histogram.Mean());
    const double deviation = deviation_.value_or(histogram.StandardDeviation());
    std::vector<double> inner;
    if (deviation > 0) {
        // Rounding inwards keeps the multiples within the range: low 3, high 19, mean 10 and
        // deviation 4 give k from -1 (ceil of -1.75) to 2 (floor of 2.25), so 6, 10, 14 and 18.
        // The requested class count plays no part.
        const double first = std::ceil((low - mean) / deviation),
                     last = std::floor((high - mean) / deviation);
        for (double k = first; k <= last; ++k) inner.push_back(mean + k * deviation);
    }
    return BoundedBreaks(low, inner, high);
}
