/*
 * Tests positions and segments against the envelope's closed x/y rectangle, so touching an edge
 * counts and z plays no part. Without a restriction everything passes, NaN included.
 */
#include "platform/dsg/SpatialFilter.h"

#include <cmath>

namespace VornDSG {

SpatialFilter::SpatialFilter(std::shared_ptr<const SpaceTime::SpaceTimeReference> reference, int relation,
                             const WKSEnvelopeZ& envelope, std::vector<std::string> instanceNames,
                             std::vector<std::string> observationNames)
    : reference_(std::move(reference)),
      relation_(relation),
      envelope_(envelope),
      instanceNames_(std::move(instanceNames)),
      observationNames_(std::move(observationNames)) {}

bool SpatialFilter::Contains(double x, double y) const {
    if (!bRestricted()) return true;
    return x >= envelope_.XMin && x <= envelope_.XMax && y >= envelope_.YMin && y <= envelope_.YMax;
}

bool SpatialFilter::SegmentMeets(double x0, double y0, double x1, double y1) const {
    if (!bRestricted()) return true;
    // fmax and fmin drop a NaN operand and comparisons with NaN are false, so a segment with a
    // missing end could otherwise pass.
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) return false;
    // Liang-Barsky clipping of the segment against the envelope.
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - envelope_.XMin, envelope_.XMax - x0, y0 - envelope_.YMin, envelope_.YMax - y0};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge, the segment lies wholly on one side, and q[i] / p[i] would divide
        // by zero.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        // From (-5, 5) to (5, 5) against 0..10 both ways, the left edge raises t0 to 0.5 and the
        // right one's 1.5 leaves t1 at 1: they meet.
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::fmax(t0, r);
        } else {
            t1 = std::fmin(t1, r);
        }
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace VornDSG
