/*
 * Gathers vertices in the order they are added. The Z flag and the reference stand beside the
 * list, so setting either alters no vertex already held.
 */
#pragma once
// A set of points sharing one awareness and one spatial reference.

#include <memory>
#include <vector>

#include "platform/features/Polyline.h"

namespace features {

class Multipoint {
  public:
    bool ZAware() const { return zAware_; }
    void SetZAware(bool aware) { zAware_ = aware; }
    // Drops the points alone; the Z flag and the reference stay for the next filling.
    void SetEmpty() { points_.clear(); }
    void AddPoint(const Vertex& point) { points_.push_back(point); }
    const std::vector<Vertex>& Points() const { return points_; }
    bool IsEmpty() const { return points_.empty(); }

    const std::shared_ptr<const SpatialReference>& Reference() const { return reference_; }
    void SetReference(std::shared_ptr<const SpatialReference> reference) {
        reference_ = std::move(reference);
    }

  private:
    std::vector<Vertex> points_;
    bool zAware_ = false;
    std::shared_ptr<const SpatialReference> reference_;
};

}  // namespace features
