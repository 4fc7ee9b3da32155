#pragma once
// Vertical routes of the profile writer: polylines measured by level made from the reader's geometry (the
// trajectory writer's routes are planned by TrajectoryRoute).

#include "platform/dsg/SpaceTimeGeometry.h"
#include "platform/features/Polyline.h"

// A vertical route at the profile's position through its levels (z and measure: the level). A profile of one
// level gets a second vertex the tolerance above it, with the same measure.
void BuildProfilePolyline(const VornDSG::SpaceTime::WKSProfile& profile, features::Polyline& route,
                          double tolerance);
