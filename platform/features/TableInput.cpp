/*
 * Reads a vector layer through GDAL as typed rows with an optional point. Open settles which
 * dataset and layer a path means, and the constructor then reads the schema, so a finished object
 * already knows its fields, geometry kind and grid mapping. Next walks the layer's single read
 * cursor, which Rewind resets and which the schema reading may also move. The object owns the
 * dataset and closes it when destroyed; the layer belongs to the dataset and is never freed
 * separately.
 */
#include "platform/features/TableInput.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <ctime>

#include "platform/features/ExportInputError.h"
#include "platform/features/GdalLibrary.h"

namespace features {
namespace {

// Clears the last GDAL error first, so that a message fetched after a failed open belongs to this
// attempt. Returns null on failure; the caller must close what it gets.
GDALDataset* OpenVector(const std::string& path) {
    CPLErrorReset();
    return GDALDataset::FromHandle(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
}

// Types without a case of their own, such as lists and times of day, become text and are read
// through GDAL's string form.
TableFieldKind KindOf(OGRFieldType type) {
    switch (type) {
        case OFTInteger:
            return TableFieldKind::Integer;
        case OFTInteger64:
            return TableFieldKind::Integer64;
        case OFTReal:
            return TableFieldKind::Real;
        case OFTDate:
        case OFTDateTime:
            return TableFieldKind::Date;
        default:
            return TableFieldKind::Text;
    }
}

// Seconds since 1970-01-01 of a date field, read as UTC whatever time zone it carries.
double SecondsOf(OGRFeature& feature, int index) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, zone = 0;
    float second = 0;
    feature.GetFieldAsDateTime(index, &year, &month, &day, &hour, &minute, &second, &zone);
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    // timegm takes the parts as UTC; mktime would shift them by the machine's own time zone.
    const double whole = static_cast<double>(timegm(&parts));
    // Zone codes above 1 are quarters of an hour from 100 (UTC).
    const double offset = zone > 1 ? (zone - 100) * 900.0 : 0.0;
    // Zone 104 is four quarters east of UTC, so the offset is 4 * 900 = 3600 and 12:00 becomes
    // 11:00 UTC. Zones 0 (unknown) and 1 (local) have no known offset and are taken as UTC.
    return whole + second - offset;
}

TableInputValue ValueOf(OGRFeature& feature, int index, TableFieldKind kind) {
    // Has to come before the getters, which return 0 or an empty string for a null field and would
    // hide the difference.
    if (!feature.IsFieldSetAndNotNull(index)) return std::monostate{};
    switch (kind) {
        case TableFieldKind::Integer:
        case TableFieldKind::Integer64:
            return static_cast<std::int64_t>(feature.GetFieldAsInteger64(index));
        case TableFieldKind::Real:
            return feature.GetFieldAsDouble(index);
        case TableFieldKind::Date:
            return SecondsOf(feature, index);
        default:
            // Copied into a string because the returned pointer belongs to the feature, which Next
            // frees after the row.
            return std::string(feature.GetFieldAsString(index));
    }
}

}  // namespace

// Tries the whole path first and, only if that does not open, splits it at the last slash into
// dataset and table: "data/x.gpkg/roads" opens "data/x.gpkg" and looks for "roads". A dataset that
// opens with no layer or with several is refused. On success the new object takes over the
// dataset.
std::unique_ptr<TableInput> TableInput::Open(const std::string& path) {
    EnsureGdalDrivers();
    if (GDALDataset* dataset = OpenVector(path)) {
        if (dataset->GetLayerCount() == 1)
            return std::unique_ptr<TableInput>(new TableInput(path, dataset, dataset->GetLayer(0)));
        const int count = dataset->GetLayerCount();
        GDALClose(dataset);
        throw ExportInputError(path + " holds " + std::to_string(count) +
                               " tables; name one as <dataset>/<table>");
    }
    // Fetched before the second open, which resets GDAL's error state; the final message reports
    // why the full path failed.
    const std::string reason = LastGdalError("GDAL does not read it as a table or feature class");
    const std::string::size_type slash = path.find_last_of('/');
    // Both sides of the slash must be non-empty, so "/roads" and "x.gpkg/" are not split.
    if (slash != std::string::npos && slash > 0 && slash + 1 < path.size()) {
        if (GDALDataset* dataset = OpenVector(path.substr(0, slash))) {
            if (OGRLayer* layer = dataset->GetLayerByName(path.substr(slash + 1).c_str()))
                return std::unique_ptr<TableInput>(new TableInput(path, dataset, layer));
            GDALClose(dataset);
            throw ExportInputError(path.substr(0, slash) + " holds no table named " + path.substr(slash + 1));
        }
    }
    throw ExportInputError(path + " is not a table or feature class: " + reason);
}

TableInput::TableInput(std::string path, GDALDataset* dataset, OGRLayer* layer)
    : path_(std::move(path)), dataset_(dataset), layer_(layer) {
    ReadSchema();
}

TableInput::~TableInput() {
    GDALClose(dataset_);
}

void TableInput::ReadSchema() {
    OGRFeatureDefn* definition = layer_->GetLayerDefn();
    for (int i = 0; i < definition->GetFieldCount(); ++i) {
        const OGRFieldDefn* field = definition->GetFieldDefn(i);
        // A field's position in fields_ equals its GDAL index, which Next relies on to fetch
        // values.
        fields_.push_back({field->GetNameRef(), KindOf(field->GetType())});
    }
    const char* fid = layer_->GetFIDColumn();
    objectIdField_ = fid != nullptr && *fid != '\0' ? fid : "FID";
    const OGRwkbGeometryType type = layer_->GetGeomType();
    hasGeometry_ = definition->GetGeomFieldCount() > 0 && type != wkbNone;
    // wkbFlatten drops the Z and M variants, so a PointZ layer counts as a point layer too.
    isPoint_ = hasGeometry_ && wkbFlatten(type) == wkbPoint;
    hasZ_ = hasGeometry_ && OGR_GT_HasZ(type) != 0;
    hasM_ = hasGeometry_ && OGR_GT_HasM(type) != 0;
    // A layer that declares no geometry type is taken by its first feature; Next refuses any later
    // feature that is not a point.
    if (hasGeometry_ && wkbFlatten(type) == wkbUnknown) {
        layer_->ResetReading();
        std::unique_ptr<OGRFeature> first(layer_->GetNextFeature());
        const OGRGeometry* geometry = first ? first->GetGeometryRef() : nullptr;
        // If there is no first feature, or it has no geometry, the values from the declared type
        // stay: isPoint_ is then false.
        if (geometry != nullptr) {
            isPoint_ = wkbFlatten(geometry->getGeometryType()) == wkbPoint;
            hasZ_ = geometry->Is3D() != 0;
            hasM_ = geometry->IsMeasured() != 0;
        }
        // Puts the cursor back, or the first call of Next would skip the feature looked at here.
        layer_->ResetReading();
    }
    if (const OGRSpatialReference* reference = layer_->GetSpatialRef())
        gridMapping_ = RasterInputGridMapping::From(*reference);
}

// Some drivers move the read cursor while counting, so call Rewind before going on with Next.
std::int64_t TableInput::RowCount() const {
    return static_cast<std::int64_t>(layer_->GetFeatureCount(TRUE));
}

void TableInput::Rewind() {
    layer_->ResetReading();
}

// Fills row from the next feature, reusing its storage. When hasPoint comes back false, x, y, z
// and m still hold what an earlier row left there and must not be read.
bool TableInput::Next(TableInputRow& row) {
    std::unique_ptr<OGRFeature> feature(layer_->GetNextFeature());
    if (!feature) return false;
    row.values.clear();
    for (size_t i = 0; i < fields_.size(); ++i)
        row.values.push_back(ValueOf(*feature, static_cast<int>(i), fields_[i].kind));
    row.hasPoint = false;
    // Returns before the point check, so layers of polygons or lines can be read once geometry is
    // ignored.
    if (ignoreGeometry_) return true;
    const OGRGeometry* geometry = feature->GetGeometryRef();
    if (geometry == nullptr || geometry->IsEmpty()) return true;
    // A multipoint is refused as well, even one with a single point.
    if (wkbFlatten(geometry->getGeometryType()) != wkbPoint)
        throw ExportInputError(path_ + ": feature " + std::to_string(feature->GetFID()) + " is not a point");
    const auto* point = geometry->toPoint();
    row.hasPoint = true;
    row.x = point->getX();
    row.y = point->getY();
    // A missing z or m is NaN, which keeps it apart from a real value of 0.
    row.z = point->Is3D() ? point->getZ() : std::nan("");
    row.m = point->IsMeasured() ? point->getM() : std::nan("");
    return true;
}

}  // namespace features
