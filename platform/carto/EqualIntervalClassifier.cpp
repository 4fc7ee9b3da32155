/*
 * Cuts the value range into equal widths and leaves the framing to BoundedBreaks.
 */
#include "platform/carto/EqualIntervalClassifier.h"

#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_EqualIntervalClassifier,
                                          &CreateHostObject<EqualIntervalClassifier>);

std::vector<double> EqualIntervalClassifier::ComputeBreaks(const ClassifierHistogram& histogram,
                                                           LONG classes) const {
    const double low = histogram.Minimum(), high = histogram.Maximum();
    std::vector<double> inner;
    // From 0 to 10 with 4 classes this gives 2.5, 5 and 7.5. When all values are equal,
    // BoundedBreaks drops every candidate and one class remains.
    for (LONG i = 1; i < classes; ++i) inner.push_back(low + (high - low) * i / classes);
    return BoundedBreaks(low, inner, high);
}
