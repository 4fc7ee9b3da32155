#pragma once
// What a cursor delivers: features whose position lies in an envelope, with the values of the named instance
// and observation variables.

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/WKSGeometry.h"

namespace VornDSG {

namespace SpaceTime {
class SpaceTimeReference;
}

enum eSpatialRelation { eRelationIntersects = 1 };

class SpatialFilter {
  public:
    SpatialFilter() = default;
    // The reference may be null (the envelope is then in the entry's own coordinates). An empty envelope (the
    // default-constructed one) means no spatial restriction. Relation 1 (intersects) is the only one.
    SpatialFilter(std::shared_ptr<const SpaceTime::SpaceTimeReference> reference, int relation,
                  const WKSEnvelopeZ& envelope, std::vector<std::string> instanceNames,
                  std::vector<std::string> observationNames);

    bool bRestricted() const { return !envelope_.IsEmpty(); }
    const WKSEnvelopeZ& Envelope() const { return envelope_; }
    int Relation() const { return relation_; }
    const std::vector<std::string>& InstanceNames() const { return instanceNames_; }
    const std::vector<std::string>& ObservationNames() const { return observationNames_; }

    // Whether a position passes (always, without a restriction; never for a NaN coordinate with one).
    bool Contains(double x, double y) const;
    // Whether the segment from (x0, y0) to (x1, y1) meets the envelope.
    bool SegmentMeets(double x0, double y0, double x1, double y1) const;

  private:
    std::shared_ptr<const SpaceTime::SpaceTimeReference> reference_;
    int relation_ = eRelationIntersects;
    WKSEnvelopeZ envelope_;
    std::vector<std::string> instanceNames_;
    std::vector<std::string> observationNames_;
};

}  // namespace VornDSG
