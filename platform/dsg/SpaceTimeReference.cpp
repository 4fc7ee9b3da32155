/*
 * Classifies the vertical units once, at construction, so the accessors only read stored results;
 * a null time is replaced by a default reference, whose conversions all fail.
 */
#include "platform/dsg/SpaceTimeReference.h"

#include <limits>

#include "platform/dsg/UnitSystem.h"

namespace VornDSG::SpaceTime {

SpaceTimeReference::SpaceTimeReference(std::string wkt, Vertical vertical,
                                       std::shared_ptr<const ::VornDSG::SpaceTime::TimeReference> time)
    : wkt_(std::move(wkt)),
      vertical_(std::move(vertical)),
      onePascal_(std::numeric_limits<double>::quiet_NaN()),
      time_(time ? std::move(time) : std::make_shared<const ::VornDSG::SpaceTime::TimeReference>()) {
    if (!vertical_.present) return;
    // Pressure is tried first: for hPa one pascal is 0.01, and metresPerUnit_ stays 1.
    if (const std::optional<double> pa = UnitSystem::PascalInUnits(vertical_.units)) {
        pressure_ = true;
        onePascal_ = *pa;
    } else if (const std::optional<double> m = UnitSystem::MetresPerUnit(vertical_.units); m && *m > 0) {
        metresPerUnit_ = *m;
    }
}

}  // namespace VornDSG::SpaceTime
