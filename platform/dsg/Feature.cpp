/*
 * Looks up values by index and finds a trajectory's time range. An index past a list gives a
 * reference to a shared constant, so the caller has a reference to use either way.
 */
#include "platform/dsg/Feature.h"

#include <cmath>

namespace VornDSG {
namespace {
const System::NcVariant kNoValue;
const System::NcVariantArray kNoValues;
}  // namespace

const System::NcVariant& Feature::InstanceValue(size_t i) const {
    return i < instanceValues_.size() ? instanceValues_[i] : kNoValue;
}

const System::NcVariantArray& ProfileFeature::ObservationValues(size_t k) const {
    return k < observationValues_.size() ? observationValues_[k] : kNoValues;
}

const System::NcVariantArray& TrajectoryFeature::ObservationValues(size_t k) const {
    return k < observationValues_.size() ? observationValues_[k] : kNoValues;
}

std::pair<double, double> TrajectoryFeature::TimeExtent() const {
    double lo = std::numeric_limits<double>::quiet_NaN(), hi = lo;
    for (const SpaceTime::WKSPointZT& p : wksTrajectory.points) {
        if (std::isnan(p.T)) continue;
        // NaN means no time met yet: times NaN, 5, 3 give 3 and 5.
        lo = std::isnan(lo) ? p.T : std::fmin(lo, p.T);
        hi = std::isnan(hi) ? p.T : std::fmax(hi, p.T);
    }
    return {lo, hi};
}

}  // namespace VornDSG
