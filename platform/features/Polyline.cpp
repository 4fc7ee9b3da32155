#include "platform/features/Polyline.h"

#include <cmath>

#include "platform/features/Projection.h"

namespace features {

bool Polyline::IsEmpty() const {
    for (const Path& path : paths_)
        if (path.size() >= 2) return false;
    return true;
}

bool Polyline::Project(const Projection& projection) {
    for (Path& path : paths_) {
        Path kept;
        for (Vertex v : path)
            if (projection.Apply(&v.x, &v.y)) kept.push_back(v);
        path = std::move(kept);
    }
    reference_ = projection.Target();
    return !IsEmpty();
}

}  // namespace features
