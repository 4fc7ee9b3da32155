#pragma once
// A polyline of one or more paths of vertices with x, y and, by awareness, z and m. The vertices are held
// in GDAL's own line strings (32 bytes a vertex with z and m), so that a long route is stored once and
// handed to a feature without a copy.

#include <cstddef>
#include <memory>

class OGRLineString;
class OGRMultiLineString;

namespace features {

class SpatialReference;
class Projection;

struct Vertex {
    double x = 0, y = 0, z = 0, m = 0;
};

class Polyline {
  public:
    Polyline();
    ~Polyline();
    Polyline(Polyline&& other) noexcept;
    Polyline& operator=(Polyline&& other) noexcept;

    bool ZAware() const { return zAware_; }
    bool MAware() const { return mAware_; }
    // Awareness is chosen before the first path; a path takes the awareness it was started with.
    void SetZAware(bool aware) { zAware_ = aware; }
    void SetMAware(bool aware) { mAware_ = aware; }

    void SetEmpty();
    // A new last path with room for `capacity` vertices, so that filling it up to that moves none.
    void StartPath(size_t capacity);
    // Appends to the last path (a first path is started when there is none).
    void AddVertex(const Vertex& vertex);
    int PathCount() const;
    // 0 for a path outside the polyline; an index outside the path gives a vertex of zeros.
    size_t PathSize(int path) const;
    Vertex At(int path, size_t index) const;
    // No path holds two vertices.
    bool IsEmpty() const;

    const std::shared_ptr<const SpatialReference>& Reference() const { return reference_; }
    void SetReference(std::shared_ptr<const SpatialReference> reference) {
        reference_ = std::move(reference);
    }
    // Vertices the projection cannot carry are dropped; false when the polyline comes out empty.
    bool Project(const Projection& projection);

    // The paths of two vertices or more, handed over whole (the polyline is left empty); null when none.
    OGRMultiLineString* Release();

  private:
    struct Destroy {
        void operator()(OGRMultiLineString* lines) const;
    };
    // The last path trimmed to the vertices it was given.
    void ClosePath();
    OGRLineString* Path(int path) const;

    std::unique_ptr<OGRMultiLineString, Destroy> lines_;
    OGRLineString* open_ = nullptr;
    int filled_ = 0;
    bool zAware_ = false;
    bool mAware_ = false;
    std::shared_ptr<const SpatialReference> reference_;
};

}  // namespace features
