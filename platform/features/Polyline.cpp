/*
 * Builds paths directly in GDAL line strings and finally gives the whole collection away. A path
 * may be started with more slots than it gets vertices, so open_ marks the path being filled and
 * filled_ counts its real vertices; until ClosePath trims it, GDAL's own count for that path may
 * be too high. StartPath, Project and Release therefore close the open path first. Emptying or
 * moving the polyline resets open_ and filled_, since open_ points into lines_.
 */
#include "platform/features/Polyline.h"

#include <ogr_geometry.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/features/Projection.h"

namespace features {

namespace {

// A vertex into a line string's slot, in the line string's own awareness.
void Put(OGRLineString& line, int index, const Vertex& v) {
    // Passing a z makes a GDAL line string 3D and setPointM makes it measured, so the call is
    // chosen by what the line already is.
    const bool z = line.Is3D() != FALSE;
    const bool m = line.IsMeasured() != FALSE;
    if (z && m) {
        line.setPoint(index, v.x, v.y, v.z, v.m);
    } else if (z) {
        line.setPoint(index, v.x, v.y, v.z);
    } else if (m) {
        line.setPointM(index, v.x, v.y, v.m);
    } else {
        line.setPoint(index, v.x, v.y);
    }
}

// GDAL gives 0 for a z or m that the line string does not have.
Vertex Get(const OGRLineString& line, int index) {
    return {line.getX(index), line.getY(index), line.getZ(index), line.getM(index)};
}

}  // namespace

// The header only declares OGRMultiLineString, so the delete has to stand here, where the type is
// complete.
void Polyline::Destroy::operator()(OGRMultiLineString* lines) const {
    delete lines;
}

Polyline::Polyline() : lines_(new OGRMultiLineString) {}

Polyline::~Polyline() = default;

Polyline::Polyline(Polyline&& other) noexcept
    : lines_(std::move(other.lines_)),
      open_(std::exchange(other.open_, nullptr)),
      filled_(std::exchange(other.filled_, 0)),
      zAware_(other.zAware_),
      mAware_(other.mAware_),
      reference_(std::move(other.reference_)) {
    // The other methods use lines_ without a null test, so the source gets a fresh, empty
    // collection and stays usable.
    other.lines_.reset(new OGRMultiLineString);
}

Polyline& Polyline::operator=(Polyline&& other) noexcept {
    // Without this test, a self-move would lose every vertex to the reset at the end.
    if (this == &other) return *this;
    lines_ = std::move(other.lines_);
    open_ = std::exchange(other.open_, nullptr);
    filled_ = std::exchange(other.filled_, 0);
    zAware_ = other.zAware_;
    mAware_ = other.mAware_;
    reference_ = std::move(other.reference_);
    other.lines_.reset(new OGRMultiLineString);
    return *this;
}

void Polyline::SetEmpty() {
    lines_->empty();
    open_ = nullptr;
    filled_ = 0;
}

void Polyline::ClosePath() {
    if (open_ == nullptr) return;
    // With room for 100 and 60 vertices added, this cuts the path to 60; otherwise the 40 unused
    // slots would count as vertices.
    if (open_->getNumPoints() != filled_) open_->setNumPoints(filled_, FALSE);
    open_ = nullptr;
    filled_ = 0;
}

void Polyline::StartPath(size_t capacity) {
    ClosePath();
    auto line = std::make_unique<OGRLineString>();
    if (zAware_) line->set3D(TRUE);
    if (mAware_) line->setMeasured(TRUE);
    // GDAL counts points in an int, hence the cap. FALSE leaves the new slots unset, so nothing
    // past filled_ may be read.
    if (capacity > 0) line->setNumPoints(static_cast<int>(std::min<size_t>(capacity, INT_MAX)), FALSE);
    open_ = line.get();
    // The collection owns the line string from here on; open_ merely points at it.
    lines_->addGeometryDirectly(line.release());
}

void Polyline::AddVertex(const Vertex& vertex) {
    if (open_ == nullptr) StartPath(0);
    // A slot past the room made grows the line string, by a third at a time.
    Put(*open_, filled_, vertex);
    ++filled_;
}

OGRLineString* Polyline::Path(int path) const {
    if (path < 0 || path >= lines_->getNumGeometries()) return nullptr;
    return lines_->getGeometryRef(path);
}

int Polyline::PathCount() const {
    return lines_->getNumGeometries();
}

size_t Polyline::PathSize(int path) const {
    const OGRLineString* line = Path(path);
    if (line == nullptr) return 0;
    return static_cast<size_t>(line == open_ ? filled_ : line->getNumPoints());
}

Vertex Polyline::At(int path, size_t index) const {
    const OGRLineString* line = Path(path);
    if (line == nullptr || index >= PathSize(path)) return {};
    return Get(*line, static_cast<int>(index));
}

bool Polyline::IsEmpty() const {
    for (int i = 0; i < PathCount(); ++i)
        if (PathSize(i) >= 2) return false;
    return true;
}

bool Polyline::Project(const Projection& projection) {
    ClosePath();
    for (int i = 0; i < PathCount(); ++i) {
        OGRLineString& line = *Path(i);
        // Kept vertices move down over dropped ones. Since kept never passes j, no vertex is
        // overwritten before it is read: when vertex 1 of four is dropped, 0, 2 and 3 land in
        // slots 0, 1 and 2.
        int kept = 0;
        for (int j = 0; j < line.getNumPoints(); ++j) {
            Vertex v = Get(line, j);
            if (projection.Apply(&v.x, &v.y)) Put(line, kept++, v);
        }
        line.setNumPoints(kept, FALSE);
    }
    reference_ = projection.Target();
    return !IsEmpty();
}

OGRMultiLineString* Polyline::Release() {
    ClosePath();
    // Going from the last path down keeps the indices still to be visited valid after a removal.
    for (int i = PathCount() - 1; i >= 0; --i)
        if (PathSize(i) < 2) lines_->removeGeometry(i);
    if (lines_->IsEmpty()) return nullptr;
    if (zAware_) lines_->set3D(TRUE);
    if (mAware_) lines_->setMeasured(TRUE);
    // The caller now owns the collection and has to destroy it; a new one takes its place here.
    OGRMultiLineString* released = lines_.release();
    lines_.reset(new OGRMultiLineString);
    return released;
}

}  // namespace features
