/*
 * Creates a GDAL layer from a list of fields and keeps what writers need to fill it. Create runs
 * MakeLayer, which makes the layer, adds the columns one by one through AddField and, for a
 * GeoPackage, writes the aliases last. AddField extends fields_ and ogrIndex_ together, so a
 * position in one is valid in the other; FeatureBuffer depends on that. A GeoPackage feature class
 * starts without a spatial index, which is built when SetLoadOnlyMode is called with false.
 */
#include "platform/features/FeatureClass.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/features/BufferedInserter.h"
#include "platform/features/FeatureBuffer.h"
#include "platform/features/FeatureError.h"
#include "platform/features/FeatureWorkspace.h"
#include "platform/features/SpatialReference.h"

namespace features {

namespace {

OGRwkbGeometryType GeometryTypeOf(const GeometryDefinition& definition) {
    OGRwkbGeometryType type = wkbNone;
    switch (definition.shapeType) {
        case ShapeType::Point:
            type = wkbPoint;
            break;
        case ShapeType::Multipoint:
            type = wkbMultiPoint;
            break;
        case ShapeType::Polyline:
            // The multi type holds a polyline of several paths and matches the OGRMultiLineString
            // that FeatureBuffer stores.
            type = wkbMultiLineString;
            break;
        case ShapeType::None:
            // Returns before the Z and M modifiers, which have no meaning for a layer without
            // geometry.
            return wkbNone;
    }
    return OGR_GT_SetModifier(type, definition.hasZ, definition.hasM);
}

// The type is set before the subtype, because GDAL checks a subtype against the current type and
// drops one that does not match.
void SetType(const Field& field, OGRFieldDefn& defn) {
    switch (field.type) {
        case FieldType::SmallInteger:
            defn.SetType(OFTInteger);
            defn.SetSubType(OFSTInt16);
            break;
        case FieldType::Integer:
            defn.SetType(OFTInteger);
            break;
        case FieldType::Single:
            defn.SetType(OFTReal);
            defn.SetSubType(OFSTFloat32);
            break;
        case FieldType::Double:
            defn.SetType(OFTReal);
            break;
        case FieldType::Text:
            defn.SetType(OFTString);
            // Width 0 means no limit in GDAL; a missing or negative length ends there.
            defn.SetWidth(field.length > 0 ? field.length : 0);
            break;
        case FieldType::Date:
            defn.SetType(OFTDateTime);
            break;
        case FieldType::BigInteger:
            defn.SetType(OFTInteger64);
            break;
        // AddField handles these two itself and does not send them here.
        case FieldType::ObjectID:
        case FieldType::Geometry:
            break;
    }
}

// Makes an SQL string literal by doubling quotes inside it: O'Neil becomes 'O''Neil'. Names and
// aliases are placed in statements as text, so a single quote would otherwise end the literal
// early.
std::string SqlText(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

FeatureClass::FeatureClass(std::shared_ptr<FeatureWorkspace> workspace, std::string name)
    : workspace_(std::move(workspace)), name_(std::move(name)) {}

FeatureClass::~FeatureClass() = default;

std::shared_ptr<FeatureClass> FeatureClass::Create(std::shared_ptr<FeatureWorkspace> workspace,
                                                   const std::string& name, const Fields& fields) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<FeatureClass> made(new FeatureClass(std::move(workspace), name));
    try {
        made->MakeLayer(fields);
    } catch (...) {
        // The layer pointer is set only once CreateLayer has succeeded. While it is null this call
        // has made nothing, and a dataset of that name must not be deleted.
        if (made->layer_ != nullptr) {
            try {
                made->workspace_->DeleteDataset(name);
            } catch (const FeatureError&) {
                // The creation's own failure is the one to report.
            }
        }
        throw;
    }
    return made;
}

std::string FeatureClass::Path() const {
    return workspace_->DatasetPathOf(name_, !IsTable());
}

// Works in a fixed order: layer options, the layer, its columns, then the aliases. The identifier
// and geometry names have to be given as options, since these columns come into being with the
// layer and not through CreateField.
void FeatureClass::MakeLayer(const Fields& fields) {
    const int shape = fields.ShapeField();
    const WorkspaceKind kind = workspace_->Kind();
    CPLStringList options;
    std::string fidName;
    for (const Field& field : fields)
        if (field.type == FieldType::ObjectID) fidName = field.name;
    if (kind == WorkspaceKind::GeoPackage || kind == WorkspaceKind::FileGeodatabase) {
        if (!fidName.empty()) options.SetNameValue("FID", fidName.c_str());
        if (shape >= 0) options.SetNameValue("GEOMETRY_NAME", fields.At(shape).name.c_str());
    }
    if (kind == WorkspaceKind::GeoPackage && shape >= 0) {
        // Keeps the driver from maintaining an index row by row; deferredIndex_ remembers that
        // BuildSpatialIndex still has to run.
        options.SetNameValue("SPATIAL_INDEX", "NO");
        deferredIndex_ = true;
    }
    if (kind == WorkspaceKind::Folder) options.SetNameValue("ENCODING", "UTF-8");
    std::unique_ptr<OGRSpatialReference> srs;
    OGRwkbGeometryType type = wkbNone;
    if (shape >= 0) {
        const GeometryDefinition& definition = fields.At(shape).geometry;
        type = GeometryTypeOf(definition);
        reference_ = definition.reference;
        // Without a reference srs stays null and the layer is created with none.
        if (reference_) srs = reference_->ForOutput();
    }
    // Clears what earlier GDAL calls left behind, so that an old error is not taken for this
    // call's.
    CPLErrorReset();
    layer_ = workspace_->Dataset()->CreateLayer(name_.c_str(), srs.get(), type, options.List());
    if (layer_ == nullptr) ThrowGdalError(Path() + " cannot be created");
    for (const Field& field : fields) AddField(field);
    // Stored once every column is made: writing the schema extension creates the table, and a NOT NULL column
    // added after it would need a default.
    for (const auto& [column, alias] : pendingAliases_) StoreGeoPackageAlias(column, alias);
    pendingAliases_.clear();
}

// GDAL 3.6 keeps no alternative names in a GeoPackage: they go to the schema extension's data columns table,
// whose "name" column holds a column's human-readable name.
void FeatureClass::StoreGeoPackageAlias(const std::string& column, const std::string& alias) {
    GDALDataset* dataset = workspace_->Dataset();
    // The tables are prepared once per object, on the first alias; later aliases go straight to
    // the insert.
    if (!geoPackageSchema_) {
        geoPackageSchema_ = true;
        for (const char* sql :
             {"CREATE TABLE IF NOT EXISTS gpkg_extensions (table_name TEXT, column_name TEXT, extension_name "
              "TEXT "
              "NOT NULL, definition TEXT NOT NULL, scope TEXT NOT NULL, CONSTRAINT ge_tce UNIQUE "
              "(table_name, "
              "column_name, extension_name))",
              "CREATE TABLE IF NOT EXISTS gpkg_data_columns (table_name TEXT NOT NULL, column_name TEXT NOT "
              "NULL, "
              "name TEXT, title TEXT, description TEXT, mime_type TEXT, constraint_name TEXT, CONSTRAINT "
              "pk_gdc "
              "PRIMARY KEY (table_name, column_name), CONSTRAINT gdc_tn UNIQUE (table_name, name))",
              "INSERT OR IGNORE INTO gpkg_extensions (table_name, column_name, extension_name, definition, "
              "scope) "
              "VALUES ('gpkg_data_columns', NULL, 'gpkg_schema', "
              "'http://www.geopackage.org/spec121/#extension_schema', 'read-write')"}) {
            OGRLayer* result = dataset->ExecuteSQL(sql, nullptr, nullptr);
            // A statement may or may not yield a result layer; one that does belongs to the
            // dataset and must be released through it.
            if (result != nullptr) dataset->ReleaseResultSet(result);
        }
    }
    // Two columns of a table cannot share a name under the UNIQUE constraint above. If two fields
    // both have the alias Depth, the first gets its row and OR IGNORE skips the second.
    const std::string sql =
        "INSERT OR IGNORE INTO gpkg_data_columns (table_name, column_name, name) VALUES (" + SqlText(name_) +
        ", " + SqlText(column) + ", " + SqlText(alias) + ")";
    OGRLayer* result = dataset->ExecuteSQL(sql.c_str(), nullptr, nullptr);
    if (result != nullptr) dataset->ReleaseResultSet(result);
}

void FeatureClass::AddField(const Field& field) {
    if (field.type == FieldType::ObjectID || field.type == FieldType::Geometry) {
        fields_.Add(field);
        // Keeps ogrIndex_ in step with fields_; the -1 makes FeatureBuffer refuse values for this
        // field.
        ogrIndex_.push_back(-1);
        return;
    }
    // The text type is only a starting value, which SetType replaces.
    OGRFieldDefn defn(field.name.c_str(), OFTString);
    SetType(field, defn);
    // dBASE numbers have a width; 64-bit integers need all of 20 characters (a sign and 19 digits).
    if (field.type == FieldType::BigInteger && workspace_->Kind() == WorkspaceKind::Folder) defn.SetWidth(20);
    defn.SetNullable(field.nullable);
    if (!field.alias.empty() && field.alias != field.name) defn.SetAlternativeName(field.alias.c_str());
    CPLErrorReset();
    // FALSE forbids the driver to create an approximation of the field; it has to fail instead,
    // and Create then removes the layer.
    if (layer_->CreateField(&defn, FALSE) != OGRERR_NONE)
        ThrowGdalError("the field " + field.name + " cannot be created in " + Path());
    OGRFeatureDefn* layerDefn = layer_->GetLayerDefn();
    // CreateField appends, so the new column is the last one.
    const int index = layerDefn->GetFieldCount() - 1;
    Field created = field;
    // The name is read back from the layer, so that GetFields and the alias rows use the one the
    // driver recorded.
    created.name = layerDefn->GetFieldDefn(index)->GetNameRef();
    if (workspace_->Kind() == WorkspaceKind::GeoPackage && !field.alias.empty() && field.alias != field.name)
        pendingAliases_.emplace_back(created.name, field.alias);
    fields_.Add(std::move(created));
    ogrIndex_.push_back(index);
}

std::shared_ptr<const SpatialReference> FeatureClass::Reference() const {
    return reference_;
}

std::unique_ptr<FeatureBuffer> FeatureClass::CreateBuffer() const {
    return std::make_unique<FeatureBuffer>(*this);
}

std::unique_ptr<BufferedInserter> FeatureClass::OpenInserter() {
    return std::make_unique<BufferedInserter>(*this);
}

void FeatureClass::SetLoadOnlyMode(bool on) {
    // Switching the mode off builds a pending index even if the mode was never switched on.
    // Switching it on only records the state.
    if (!on && deferredIndex_) BuildSpatialIndex();
    loadOnly_ = on;
}

void FeatureClass::BuildSpatialIndex() {
    // Cleared first, so that later calls of SetLoadOnlyMode do not build the index again.
    deferredIndex_ = false;
    std::string quoted;
    for (char c : name_) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    const char* geometry = layer_->GetGeometryColumn();
    std::string column;
    for (const char* c = geometry; c && *c; ++c)
        column += *c == '\'' ? std::string("''") : std::string(1, *c);
    // CreateSpatialIndex is an SQL function of GDAL's GeoPackage driver and takes the table and
    // geometry column as string literals, hence the doubled quotes.
    const std::string sql = "SELECT CreateSpatialIndex('" + quoted + "', '" + column + "')";
    CPLErrorReset();
    OGRLayer* result = workspace_->Dataset()->ExecuteSQL(sql.c_str(), nullptr, nullptr);
    if (result != nullptr) workspace_->Dataset()->ReleaseResultSet(result);
    // Failure is read from GDAL's error state, which was reset just before the statement, and not
    // from the result pointer.
    if (CPLGetLastErrorType() >= CE_Failure)
        ThrowGdalError("the spatial index of " + Path() + " cannot be built");
}

}  // namespace features
