#include "module/dsg_tools/DsgGeometryBuilders.h"

#include <cmath>

bool BuildTrajectoryPolyline(const VornDSG::SpaceTime::WKSTrajectory& trajectory, features::Polyline& route,
                             double tolerance) {
    const WKSEnvelopeZ extent = trajectory.Extent();
    const bool hasZ = !std::isnan(extent.ZMin);
    const bool tooSmall = tolerance > extent.MaxDimension();
    route.SetEmpty();
    route.SetMAware(true);
    route.SetZAware(hasZ);
    features::Polyline::Path path;
    const auto endPath = [&] {
        if (path.empty()) return;
        if (path.size() == 1 || tooSmall) {
            features::Vertex extra = path.front();
            extra.x += tolerance;
            extra.y += tolerance;
            path.push_back(extra);
        }
        route.AddPath(std::move(path));
        path.clear();
    };
    for (const auto& p : trajectory.points) {
        const bool usable = !std::isnan(p.X) && !std::isnan(p.Y) && (!hasZ || !std::isnan(p.Z));
        if (!usable) {
            endPath();
            continue;
        }
        path.push_back({p.X, p.Y, hasZ ? p.Z : 0.0, p.T});
    }
    endPath();
    return route.PathCount() == 1;
}

void BuildProfilePolyline(const VornDSG::SpaceTime::WKSProfile& profile, features::Polyline& route,
                          double tolerance) {
    route.SetEmpty();
    route.SetZAware(true);
    route.SetMAware(true);
    features::Polyline::Path path;
    for (double level : profile.levels) path.push_back({profile.X, profile.Y, level, level});
    if (path.size() == 1) path.push_back({profile.X, profile.Y, path.front().z + tolerance, path.front().m});
    route.AddPath(std::move(path));
}
