#pragma once
// Routes of the profile and trajectory writers: polylines with measures made from the reader's geometry.

#include "platform/dsg/SpaceTimeGeometry.h"
#include "platform/features/Polyline.h"

// One path per run of points with a position (and z, when the trajectory has z); points without one split
// the route. The measures are the times. A path of one point, or every path when the trajectory is smaller
// than the tolerance, gets a vertex more, the tolerance away in x and y, with the point's z and time, so
// that no path collapses. True when the route is one path.
bool BuildTrajectoryPolyline(const VornDSG::SpaceTime::WKSTrajectory& trajectory, features::Polyline& route,
                             double tolerance);

// A vertical route at the profile's position through its levels (z and measure: the level). A profile of one
// level gets a second vertex the tolerance above it, with the same measure.
void BuildProfilePolyline(const VornDSG::SpaceTime::WKSProfile& profile, features::Polyline& route,
                          double tolerance);
