#pragma once
// The route of one trajectory, planned over the reader's points before a vertex is copied: one path per run
// of points with a position (and z, when the trajectory has z), points without one splitting the route, the
// measures the times. A path of one point, or every path when the trajectory is smaller than the tolerance,
// gets a vertex more at its end, the tolerance away in x and y from its first point, with that point's z
// and time, so that no path collapses. The plan knows whether the output will take the route, so that the
// trajectory's events can be written and its values given back before the route's vertices are made.

#include <cstddef>
#include <vector>

#include "platform/dsg/SpaceTimeGeometry.h"
#include "platform/features/Polyline.h"
#include "platform/features/Projection.h"

class TrajectoryRoute {
  public:
    // Given a projection, the points with a position are carried in place into the output's coordinates;
    // those it cannot carry lose their x and are left out of the route.
    TrajectoryRoute(VornDSG::SpaceTime::WKSTrajectory& trajectory, double tolerance,
                    const features::Projection* projection);

    // No point has a position.
    bool HasNoPath() const { return paths_.empty(); }
    // No path keeps two vertices once projected.
    bool IsEmpty() const;
    bool OnePart() const { return paths_.size() == 1; }

    // The route's vertices from the points as planned, each path made at its final size.
    void Build(const VornDSG::SpaceTime::WKSTrajectory& trajectory, features::Polyline& route) const;

  private:
    struct Path {
        size_t begin = 0, end = 0;  // the run of points
        size_t kept = 0;            // of them, those projected
        bool padded = false;
        features::Vertex pad;
    };
    bool Usable(const VornDSG::SpaceTime::WKSPointZT& p) const;
    void Plan(VornDSG::SpaceTime::WKSTrajectory& trajectory, double tolerance, bool tooSmall,
              const features::Projection* projection);

    std::vector<Path> paths_;
    bool hasZ_ = false;
};
