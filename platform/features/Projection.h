#pragma once
// The horizontal transformation from one spatial reference into another, made once and applied to many
// coordinates. Vertical values are carried over unchanged: each output keeps the data's vertical system.

#include <memory>

class OGRCoordinateTransformation;

namespace features {

class SpatialReference;

class Projection {
  public:
    // Throws a FeatureError when PROJ has no transformation between the two.
    Projection(std::shared_ptr<const SpatialReference> source,
               std::shared_ptr<const SpatialReference> target);
    ~Projection();
    Projection(const Projection&) = delete;
    Projection& operator=(const Projection&) = delete;

    // False (and the coordinates unchanged) when the point cannot be carried, or comes out not finite.
    bool Apply(double* x, double* y) const;
    // n coordinate pairs in place; a pair that cannot be carried becomes NaN. False when any could not.
    bool Apply(double* x, double* y, int n) const;
    const std::shared_ptr<const SpatialReference>& Target() const { return target_; }

  private:
    std::shared_ptr<const SpatialReference> target_;
    std::unique_ptr<OGRCoordinateTransformation> transform_;
};

}  // namespace features
