#include "platform/carto/QuantileClassifier.h"

#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_QuantileClassifier, &CreateHostObject<QuantileClassifier>);

std::vector<double> QuantileClassifier::ComputeBreaks(const ClassifierHistogram& histogram,
                                                      LONG classes) const {
    const std::vector<double>& values = histogram.Values();
    const std::vector<double>& counts = histogram.Counts();
    std::vector<double> inner;
    std::size_t at = 0;
    double below = counts[0];  // how many values lie at or below values[at]
    for (LONG i = 1; i < classes; ++i) {
        // The share compared as counts, so that 1/3 of 3 values is exactly 1 value.
        const double wanted = histogram.Total() * i / classes;
        while (below < wanted * (1 - 1e-12) && at + 1 < values.size()) below += counts[++at];
        inner.push_back(values[at]);
    }
    return BoundedBreaks(histogram.Minimum(), inner, histogram.Maximum());
}
