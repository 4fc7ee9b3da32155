#pragma once
// A point with x, y and, when it is Z-aware, z; M when it is M-aware. It is empty while x or y is not a
// number.

#include <cmath>
#include <limits>
#include <memory>

namespace features {

class SpatialReference;
class Projection;

class PointGeometry {
  public:
    double X() const { return x_; }
    double Y() const { return y_; }
    double Z() const { return z_; }
    double M() const { return m_; }
    void PutCoords(double x, double y) { x_ = x, y_ = y; }
    void PutZ(double z) { z_ = z; }
    void PutM(double m) { m_ = m; }
    void SetEmpty() { x_ = y_ = std::numeric_limits<double>::quiet_NaN(); }
    bool IsEmpty() const { return !std::isfinite(x_) || !std::isfinite(y_); }

    bool ZAware() const { return zAware_; }
    bool MAware() const { return mAware_; }
    void SetZAware(bool aware) { zAware_ = aware; }
    void SetMAware(bool aware) { mAware_ = aware; }

    const std::shared_ptr<const SpatialReference>& Reference() const { return reference_; }
    void SetReference(std::shared_ptr<const SpatialReference> reference) {
        reference_ = std::move(reference);
    }
    // Moves the point into the projection's target reference; a point the projection cannot carry becomes
    // empty (false).
    bool Project(const Projection& projection);

  private:
    double x_ = std::numeric_limits<double>::quiet_NaN();
    double y_ = std::numeric_limits<double>::quiet_NaN();
    double z_ = std::numeric_limits<double>::quiet_NaN();
    double m_ = std::numeric_limits<double>::quiet_NaN();
    bool zAware_ = false;
    bool mAware_ = false;
    std::shared_ptr<const SpatialReference> reference_;
};

}  // namespace features
