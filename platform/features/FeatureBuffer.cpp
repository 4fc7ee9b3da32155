/*
 * Fills one reusable OGRFeature with a row's shape and field values. The constructor takes the
 * shape type and the Z and M flags from the owning class, and the SetShape overloads check and
 * build against them. SetValue maps a class field index to a GDAL one through OgrIndex, then Store
 * converts the VARIANT to the GDAL field's type. A value that does not fit becomes null, so
 * nothing from the row before stays in that field.
 */
#include "platform/features/FeatureBuffer.h"

#include <ogrsf_frmts.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/com/TextEncoding.h"
#include "platform/features/FeatureClass.h"
#include "platform/features/Multipoint.h"
#include "platform/features/PointGeometry.h"
#include "platform/features/Polyline.h"
#include "platform/runtime/DateTime.h"

namespace features {

namespace {

// A value as a signed 64-bit integer when it is one exactly.
bool AsInteger(const VARIANT& v, int64_t* out) {
    switch (v.vt) {
        case VT_UI1:
            *out = v.bVal;
            return true;
        case VT_I1:
            *out = v.cVal;
            return true;
        case VT_I2:
            *out = v.iVal;
            return true;
        case VT_UI2:
            *out = v.uiVal;
            return true;
        case VT_I4:
            *out = v.lVal;
            return true;
        case VT_INT:
            *out = v.intVal;
            return true;
        case VT_UI4:
            *out = v.ulVal;
            return true;
        case VT_UINT:
            *out = v.uintVal;
            return true;
        case VT_I8:
            *out = v.llVal;
            return true;
        // VARIANT_TRUE is -1, so the value is mapped to 1 rather than copied.
        case VT_BOOL:
            *out = v.boolVal != VARIANT_FALSE ? 1 : 0;
            return true;
        case VT_UI8:
            // The upper half of the unsigned range has no signed counterpart; AsReal handles this
            // type itself for that reason.
            if (v.ullVal > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
            *out = static_cast<int64_t>(v.ullVal);
            return true;
        case VT_R4:
        case VT_R8: {
            const double d = v.vt == VT_R4 ? v.fltVal : v.dblVal;
            // 3.0 passes as 3, while 3.5, NaN and the infinities are refused. The limit lies just
            // under 2^63 (about 9.223e18), so the cast below cannot overflow.
            if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9.2e18) return false;
            *out = static_cast<int64_t>(d);
            return true;
        }
        default:
            return false;
    }
}

// Any number as a double. Integers and booleans go through AsInteger; text, dates and other types
// are refused.
bool AsReal(const VARIANT& v, double* out) {
    if (v.vt == VT_R4) return *out = v.fltVal, true;
    if (v.vt == VT_R8) return *out = v.dblVal, true;
    if (v.vt == VT_UI8) return *out = static_cast<double>(v.ullVal), true;
    int64_t i = 0;
    if (!AsInteger(v, &i)) return false;
    *out = static_cast<double>(i);
    return true;
}

OGRPoint MakePoint(const Vertex& v, bool z, bool m) {
    OGRPoint point(v.x, v.y);
    if (z) point.setZ(v.z);
    if (m) point.setM(v.m);
    return point;
}

}  // namespace

// Frees the feature through GDAL, which allocated it, rather than with a plain delete from this
// module.
void FeatureBuffer::Destroy::operator()(OGRFeature* feature) const {
    OGRFeature::DestroyFeature(feature);
}

// The buffer keeps a reference to its class, which must therefore outlive it. For a table the
// shape members stay at their defaults.
FeatureBuffer::FeatureBuffer(const FeatureClass& owner)
    : owner_(owner), feature_(OGRFeature::CreateFeature(owner.Layer()->GetLayerDefn())) {
    const int shape = owner.GetFields().ShapeField();
    if (shape >= 0) {
        const GeometryDefinition& definition = owner.GetFields().At(shape).geometry;
        zAware_ = definition.hasZ;
        mAware_ = definition.hasM;
        shapeKind_ = static_cast<int>(definition.shapeType);
    }
}

FeatureBuffer::~FeatureBuffer() = default;

bool FeatureBuffer::SetShape(const PointGeometry& point) {
    if (shapeKind_ != static_cast<int>(ShapeType::Point) || point.IsEmpty()) return false;
    // Null for the first row and after ClearShape; a new point is then made.
    OGRGeometry* current = feature_->GetGeometryRef();
    if (current == nullptr) {
        OGRPoint made(point.X(), point.Y());
        if (zAware_) made.setZ(point.Z());
        if (mAware_) made.setM(point.M());
        // SetGeometry stores a clone, so the local point may go out of scope.
        return feature_->SetGeometry(&made) == OGRERR_NONE;
    }
    // The buffer's own point is changed in place, so that a run of points allocates nothing.
    auto* reused = current->toPoint();
    reused->setX(point.X());
    reused->setY(point.Y());
    if (zAware_) reused->setZ(point.Z());
    if (mAware_) reused->setM(point.M());
    return true;
}

bool FeatureBuffer::SetShape(Polyline&& polyline) {
    if (shapeKind_ != static_cast<int>(ShapeType::Polyline) || polyline.IsEmpty()) return false;
    std::unique_ptr<OGRMultiLineString> lines(polyline.Release());
    if (!lines) return false;
    // Brings the lines to the layer's dimensions, whatever the polyline itself carried.
    lines->set3D(zAware_ ? TRUE : FALSE);
    lines->setMeasured(mAware_ ? TRUE : FALSE);
    // The feature takes ownership here, hence release(); SetGeometry would copy every vertex.
    return feature_->SetGeometryDirectly(lines.release()) == OGRERR_NONE;
}

void FeatureBuffer::ClearShape() {
    feature_->SetGeometryDirectly(nullptr);
}

bool FeatureBuffer::SetShape(const Multipoint& multipoint) {
    if (shapeKind_ != static_cast<int>(ShapeType::Multipoint) || multipoint.IsEmpty()) return false;
    OGRMultiPoint points;
    for (const Vertex& v : multipoint.Points()) {
        const OGRPoint p = MakePoint(v, zAware_, false);
        // addGeometry clones the point, so a temporary per vertex is enough.
        points.addGeometry(&p);
    }
    return feature_->SetGeometry(&points) == OGRERR_NONE;
}

// Class fields and GDAL fields are numbered differently because the identifier and the shape are
// no GDAL fields. With an identifier, a shape and one number field the table is -1, -1, 0, so
// index 2 gives 0 and index 0 gives -1. An index out of range gives -1 too.
int FeatureBuffer::OgrIndex(int index) const {
    const auto& indexes = owner_.OgrFieldIndexes();
    if (index < 0 || static_cast<size_t>(index) >= indexes.size()) return -1;
    return indexes[static_cast<size_t>(index)];
}

void FeatureBuffer::SetNull(int index) {
    const int field = OgrIndex(index);
    if (field >= 0) feature_->SetFieldNull(field);
}

bool FeatureBuffer::SetValue(int index, const VARIANT& value) {
    const int field = OgrIndex(index);
    if (field < 0) return false;
    if (value.vt == VT_EMPTY || value.vt == VT_NULL) {
        feature_->SetFieldNull(field);
        return true;
    }
    // Store leaves the feature untouched when it returns false, so the old value is still there
    // and has to be nulled.
    if (Store(field, value)) return true;
    feature_->SetFieldNull(field);
    return false;
}

bool FeatureBuffer::Store(int field, const VARIANT& value) {
    const OGRFieldDefn* defn = feature_->GetFieldDefnRef(field);
    int64_t integer = 0;
    double real = 0;
    switch (defn->GetType()) {
        case OFTInteger:
            if (!AsInteger(value, &integer)) return false;
            // 16-bit fields are OFTInteger with a subtype, so the subtype picks the range: 40000
            // is refused for an OFSTInt16 field and stored in a plain one.
            if (defn->GetSubType() == OFSTInt16 ? integer < INT16_MIN || integer > INT16_MAX
                                                : integer < INT32_MIN || integer > INT32_MAX)
                return false;
            feature_->SetField(field, static_cast<int>(integer));
            return true;
        case OFTInteger64:
            if (!AsInteger(value, &integer)) return false;
            feature_->SetField(field, static_cast<GIntBig>(integer));
            return true;
        case OFTReal:
            if (!AsReal(value, &real)) return false;
            feature_->SetField(field, real);
            return true;
        case OFTString:
            if (value.vt != VT_BSTR) return false;
            // A null BSTR stands for an empty string, so it is stored as empty text, not as null.
            feature_->SetField(field, TextEncoding::Utf16ToUtf8(value.bstrVal ? value.bstrVal : u"").c_str());
            return true;
        case OFTDate:
        case OFTDateTime: {
            DateTime date;
            if (value.vt != VT_DATE || !DateTime::FromAutomationDate(value.date, &date)) return false;
            // GDAL takes the seconds with their fraction: second 12 with half of kTicksPerSecond
            // in ticks gives 12.5.
            const double seconds =
                date.Second() + static_cast<double>(date.SubSecondTicks()) / DateTime::kTicksPerSecond;
            // The last argument is GDAL's time zone flag, where 100 means UTC; no conversion of
            // the hours takes place.
            feature_->SetField(field, date.Year(), date.Month(), date.Day(), date.Hour(), date.Minute(),
                               static_cast<float>(seconds), 100);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace features
