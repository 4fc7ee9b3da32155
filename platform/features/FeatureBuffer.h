#pragma once
// One row being filled for a feature class or table: its shape and field values, set by the index of the
// class's fields. A buffer is reused row after row: every value a row does not set must be set or nulled
// by the writer (SetValue nulls a field whose value it cannot store).

#include <memory>

#include "platform/com/Variant.h"

class OGRFeature;

namespace features {

class FeatureClass;
class PointGeometry;
class Polyline;
class Multipoint;

class FeatureBuffer {
  public:
    explicit FeatureBuffer(const FeatureClass& owner);
    ~FeatureBuffer();
    FeatureBuffer(const FeatureBuffer&) = delete;
    FeatureBuffer& operator=(const FeatureBuffer&) = delete;

    // False (the shape left as it was) for an empty geometry, one of another shape type, or a table.
    bool SetShape(const PointGeometry& point);
    // The polyline's paths are handed over, not copied: it is left empty.
    bool SetShape(Polyline&& polyline);
    bool SetShape(const Multipoint& multipoint);
    // Gives up the shape, so that a long one is not held past its row.
    void ClearShape();

    // Stores a value: VT_EMPTY and VT_NULL as null; integers, reals, text, dates and booleans converted to
    // the field's type when the value fits it. False for an index outside the fields, the identifier or
    // shape field, or a value the field cannot hold (too large, not a whole number for an integer field,
    // text for a number): the field is then null.
    bool SetValue(int index, const VARIANT& value);
    void SetNull(int index);

    OGRFeature* Ogr() const { return feature_.get(); }

  private:
    int OgrIndex(int index) const;
    bool Store(int field, const VARIANT& value);

    struct Destroy {
        void operator()(OGRFeature* feature) const;
    };
    const FeatureClass& owner_;
    std::unique_ptr<OGRFeature, Destroy> feature_;
    bool zAware_ = false;
    bool mAware_ = false;
    int shapeKind_ = 0;
};

}  // namespace features
