/*
 * Holds one GDAL transformation between the horizontal parts of two references and applies it to a
 * single point or to arrays. Both forms silence GDAL's messages during the call and report failure
 * through their result. The single form works on copies, the array form on the caller's own
 * arrays.
 */
#include "platform/features/Projection.h"

#include <cpl_error.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/features/FeatureError.h"
#include "platform/features/SpatialReference.h"

namespace features {

Projection::Projection(std::shared_ptr<const SpatialReference> source,
                       std::shared_ptr<const SpatialReference> target)
    : target_(std::move(target)) {
    // The parameter target has been moved from by now, so only target_ may be read.
    transform_.reset(OGRCreateCoordinateTransformation(&source->Horizontal(), &target_->Horizontal()));
    if (!transform_) ThrowGdalError("no transformation from " + source->Name() + " to " + target_->Name());
}

Projection::~Projection() = default;

bool Projection::Apply(double* x, double* y) const {
    double px = *x, py = *y;
    int ok = 0;
    // A point the projection cannot carry is the caller's to report, not GDAL's to print.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    const bool done = transform_->Transform(1, &px, &py, nullptr, nullptr, &ok) && ok;
    CPLPopErrorHandler();
    if (!done || !std::isfinite(px) || !std::isfinite(py)) return false;
    *x = px, *y = py;
    return true;
}

bool Projection::Apply(double* x, double* y, int n) const {
    std::vector<int> ok(static_cast<size_t>(n), 0);
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // The overall result goes unused because ok tells pair by pair: good pairs survive when others
    // fail. The flags start at 0, so a pair GDAL never reaches counts as failed.
    transform_->Transform(n, x, y, nullptr, nullptr, ok.data());
    CPLPopErrorHandler();
    bool all = true;
    for (int i = 0; i < n; ++i) {
        if (ok[static_cast<size_t>(i)] && std::isfinite(x[i]) && std::isfinite(y[i])) continue;
        x[i] = y[i] = std::numeric_limits<double>::quiet_NaN();
        all = false;
    }
    return all;
}

}  // namespace features
