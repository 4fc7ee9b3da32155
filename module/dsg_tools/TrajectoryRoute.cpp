/*
 * Cuts a trajectory's points into index ranges, projects them in place, and later builds a
 * polyline from those ranges. The constructor does all the planning, and Build only reads the
 * plan. The ranges are positions in the points array, so the same points must still be there,
 * unmoved, when Build runs.
 */
#include "module/dsg_tools/TrajectoryRoute.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool Carry(const features::Projection* projection, double* x, double* y) {
    return projection == nullptr || projection->Apply(x, y);
}

}  // namespace

TrajectoryRoute::TrajectoryRoute(VornDSG::SpaceTime::WKSTrajectory& trajectory, double tolerance,
                                 const features::Projection* projection) {
    const WKSEnvelopeZ extent = trajectory.Extent();
    hasZ_ = !std::isnan(extent.ZMin);
    // The tolerance is compared with the extent before Plan projects anything, so both are in the
    // source's units.
    Plan(trajectory, tolerance, tolerance > extent.MaxDimension(), projection);
}

bool TrajectoryRoute::Usable(const VornDSG::SpaceTime::WKSPointZT& p) const {
    return !std::isnan(p.X) && !std::isnan(p.Y) && (!hasZ_ || !std::isnan(p.Z));
}

void TrajectoryRoute::Plan(VornDSG::SpaceTime::WKSTrajectory& trajectory, double tolerance, bool tooSmall,
                           const features::Projection* projection) {
    auto& points = trajectory.points;
    const auto endPath = [&](Path& path) {
        if (path.end - path.begin == 1 || tooSmall) path.padded = Carry(projection, &path.pad.x, &path.pad.y);
        paths_.push_back(path);
    };
    // The inner loop advances i. With points good, good, NaN, good, the paths are [0, 2) and [3,
    // 4), and the second is padded.
    for (size_t i = 0; i < points.size();) {
        if (!Usable(points[i])) {
            ++i;
            continue;
        }
        Path path;
        path.begin = i;
        const auto& first = points[i];
        // Taken before the loop below projects the first point in place, because the tolerance
        // belongs to the unprojected coordinates.
        path.pad = {first.X + tolerance, first.Y + tolerance, hasZ_ ? first.Z : 0.0, first.T};
        for (; i < points.size() && Usable(points[i]); ++i) {
            if (Carry(projection, &points[i].X, &points[i].Y))
                ++path.kept;
            else
                points[i].X = kNaN;
        }
        path.end = i;
        endPath(path);
    }
}

bool TrajectoryRoute::IsEmpty() const {
    for (const Path& path : paths_)
        if (path.kept + (path.padded ? 1 : 0) >= 2) return false;
    return true;
}

void TrajectoryRoute::Build(const VornDSG::SpaceTime::WKSTrajectory& trajectory,
                            features::Polyline& route) const {
    route.SetEmpty();
    route.SetMAware(true);
    route.SetZAware(hasZ_);
    for (const Path& path : paths_) {
        // Announces exactly the vertices added below: the projected points plus the pad, if there
        // is one.
        route.StartPath(path.kept + (path.padded ? 1 : 0));
        for (size_t i = path.begin; i < path.end; ++i) {
            const auto& p = trajectory.points[i];
            if (std::isnan(p.X)) continue;  // not carried into the output's coordinates
            route.AddVertex({p.X, p.Y, hasZ_ ? p.Z : 0.0, p.T});
        }
        if (path.padded) route.AddVertex(path.pad);
    }
}
