#pragma once
// The records a cursor refills: one per feature type. A record is made once by the cursor (NewRecord) and
// reused for every feature; its vectors keep their storage between features.

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/dsg/NcVariant.h"
#include "platform/dsg/SpaceTimeGeometry.h"
#include "platform/runtime/WKSGeometry.h"

namespace VornDSG {

enum eFeatureType { eUnknownFeatureType = 0, ePoint = 1, eProfile = 2, eTimeSeries = 3, eTrajectory = 4 };

class Feature {
  public:
    virtual ~Feature() = default;

    // The feature's 0-based position among the entry's features (instances; points for point files).
    int64_t InstanceID() const { return instanceID_; }
    // The value of the entry's identifier variable for this feature.
    const System::NcVariant& OID() const { return oid_; }
    // The value of the filter's i-th instance variable; no value for an index outside the filter's list.
    const System::NcVariant& InstanceValue(size_t i) const;

    // Filling, for the cursor.
    void SetInstanceID(int64_t id) { instanceID_ = id; }
    System::NcVariant& MutableOID() { return oid_; }
    std::vector<System::NcVariant>& MutableInstanceValues() { return instanceValues_; }

  private:
    int64_t instanceID_ = -1;
    System::NcVariant oid_;
    std::vector<System::NcVariant> instanceValues_;
};

class PointFeature : public Feature {
  public:
    // x, y and z (NaN when the entry has no z).
    WKSPointZ wksPointZ;
    // The point's time in the entry's time units; NaN when the entry has no time or the value is missing.
    double dTime = std::numeric_limits<double>::quiet_NaN();
};

// A profile, or a time-series station: for a profile the levels are z values and the scalar is the profile's
// time; for a station the levels are the observation times and the scalar is the station's z.
class ProfileFeature : public Feature {
  public:
    SpaceTime::WKSProfile wksProfile;
    double dScalar = std::numeric_limits<double>::quiet_NaN();

    // The values of the filter's k-th observation variable, one per level; an empty array for an index
    // outside the filter's list.
    const System::NcVariantArray& ObservationValues(size_t k) const;
    std::vector<System::NcVariantArray>& MutableObservationValues() { return observationValues_; }

  private:
    std::vector<System::NcVariantArray> observationValues_;
};

class TrajectoryFeature : public Feature {
  public:
    SpaceTime::WKSTrajectory wksTrajectory;

    // Earliest and latest time of the trajectory's points (NaN, NaN when none has a time).
    std::pair<double, double> TimeExtent() const;
    const System::NcVariantArray& ObservationValues(size_t k) const;
    std::vector<System::NcVariantArray>& MutableObservationValues() { return observationValues_; }

    // True when the trajectory does not meet the filter's envelope: the cursor still delivers it, so that
    // running numbers over the features stay the same whatever the filter, but nothing should be written for
    // it.
    bool bPassOver() const { return passOver_; }
    void SetPassOver(bool passOver) { passOver_ = passOver; }

  private:
    std::vector<System::NcVariantArray> observationValues_;
    bool passOver_ = false;
};

}  // namespace VornDSG
