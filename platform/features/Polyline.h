#pragma once
// A polyline of one or more paths of vertices with x, y and, by awareness, z and m.

#include <memory>
#include <vector>

namespace features {

class SpatialReference;
class Projection;

struct Vertex {
    double x = 0, y = 0, z = 0, m = 0;
};

class Polyline {
  public:
    using Path = std::vector<Vertex>;

    bool ZAware() const { return zAware_; }
    bool MAware() const { return mAware_; }
    void SetZAware(bool aware) { zAware_ = aware; }
    void SetMAware(bool aware) { mAware_ = aware; }

    void SetEmpty() { paths_.clear(); }
    void AddPath(Path path) { paths_.push_back(std::move(path)); }
    const std::vector<Path>& Paths() const { return paths_; }
    int PathCount() const { return static_cast<int>(paths_.size()); }
    // No path holds two vertices.
    bool IsEmpty() const;

    const std::shared_ptr<const SpatialReference>& Reference() const { return reference_; }
    void SetReference(std::shared_ptr<const SpatialReference> reference) {
        reference_ = std::move(reference);
    }
    // Vertices the projection cannot carry are dropped; false when the polyline comes out empty.
    bool Project(const Projection& projection);

  private:
    std::vector<Path> paths_;
    bool zAware_ = false;
    bool mAware_ = false;
    std::shared_ptr<const SpatialReference> reference_;
};

}  // namespace features
