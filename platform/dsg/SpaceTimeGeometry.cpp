/*
 * Folds the points into a default envelope, which stays empty without any.
 */
#include "platform/dsg/SpaceTimeGeometry.h"

namespace VornDSG::SpaceTime {

WKSEnvelopeZ WKSTrajectory::Extent() const {
    WKSEnvelopeZ extent;
    for (const WKSPointZT& p : points) extent.Include(p.X, p.Y, p.Z);
    return extent;
}

}  // namespace VornDSG::SpaceTime
