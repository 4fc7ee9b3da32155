#pragma once
// The geometry of one feature as the cursor delivers it: a profile (position and level values) or a
// trajectory (points with x, y, z and t). A NaN coordinate marks a missing value.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/runtime/WKSGeometry.h"

namespace VornDSG::SpaceTime {

// A profile's levels (z values in the data's vertical units) at one position; for a time series, the
// station's position and its observation times.
struct WKSProfile {
    int32_t cLevels = 0;
    double X = std::numeric_limits<double>::quiet_NaN();
    double Y = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> levels;  // cLevels values, in level order
};

struct WKSPointZT {
    double X;
    double Y;
    double Z;
    double T;  // in the units of the entry's time reference
};

struct WKSTrajectory {
    int32_t cPoints = 0;
    std::vector<WKSPointZT> points;  // cPoints points, in observation order

    // The x/y/z envelope of the points that have x and y; its z is NaN when no point has z.
    WKSEnvelopeZ Extent() const;
};

}  // namespace VornDSG::SpaceTime
