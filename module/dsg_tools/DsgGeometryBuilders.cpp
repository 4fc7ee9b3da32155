/*
 * Resets the caller's route and refills it with one vertical path.
 */
#include "module/dsg_tools/DsgGeometryBuilders.h"

void BuildProfilePolyline(const VornDSG::SpaceTime::WKSProfile& profile, features::Polyline& route,
                          double tolerance) {
    route.SetEmpty();
    route.SetZAware(true);
    route.SetMAware(true);
    const auto& levels = profile.levels;
    route.StartPath(levels.size() == 1 ? 2 : levels.size());
    for (double level : levels) route.AddVertex({profile.X, profile.Y, level, level});
    // Level 5 with tolerance 0.1 runs from z 5 to z 5.1, both measured 5.
    if (levels.size() == 1)
        route.AddVertex({profile.X, profile.Y, levels.front() + tolerance, levels.front()});
}
