/*
 * Projects copies of x and y, so that coordinates and reference change together; on failure the
 * point becomes empty and keeps its old reference.
 */
#include "platform/features/PointGeometry.h"

#include "platform/features/Projection.h"

namespace features {

bool PointGeometry::Project(const Projection& projection) {
    double x = x_, y = y_;
    if (IsEmpty() || !projection.Apply(&x, &y)) {
        SetEmpty();
        return false;
    }
    x_ = x, y_ = y;
    reference_ = projection.Target();
    return !IsEmpty();
}

}  // namespace features
