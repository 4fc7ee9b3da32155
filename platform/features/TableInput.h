#pragma once
// A table or point feature class that GDAL opens as vector data, read for export: any path GDAL opens with a
// single layer (a shapefile, a dBASE table, a GeoPackage of one table) or "<dataset>/<layer>" (x.gpkg/name).
// Fields keep their order; rows are read one at a time from the start.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/features/RasterInputGridMapping.h"

class GDALDataset;
class OGRLayer;

namespace features {

enum class TableFieldKind { Integer, Integer64, Real, Text, Date };

struct TableInputField {
    std::string name;
    TableFieldKind kind;
};

// A cell: none (null), a whole number, a real number, a text; a date is a real number of seconds since
// 1970-01-01 00:00:00 UTC.
using TableInputValue = std::variant<std::monostate, std::int64_t, double, std::string>;

struct TableInputRow {
    std::vector<TableInputValue> values;  // in field order
    bool hasPoint = false;
    double x = 0, y = 0, z = 0, m = 0;
};

class TableInput {
  public:
    // Throws ExportInputError naming the path when GDAL does not open it as vector data or it holds several
    // layers and names none.
    static std::unique_ptr<TableInput> Open(const std::string& path);
    ~TableInput();
    TableInput(const TableInput&) = delete;
    TableInput& operator=(const TableInput&) = delete;

    const std::string& Path() const { return path_; }
    const std::vector<TableInputField>& Fields() const { return fields_; }
    // The name of the object-identifier column ("FID" when the format names none).
    const std::string& ObjectIdField() const { return objectIdField_; }
    bool HasGeometry() const { return hasGeometry_; }
    bool IsPoint() const { return isPoint_; }
    bool HasZ() const { return hasZ_; }
    bool HasM() const { return hasM_; }
    const std::optional<RasterInputGridMapping>& GridMapping() const { return gridMapping_; }
    // The number of rows, counted by reading them when the format does not know it.
    std::int64_t RowCount() const;

    // Rows are read without their geometry from now on (a tile index, whose footprints are not exported).
    void IgnoreGeometry() { ignoreGeometry_ = true; }
    // Starts the rows again from the first.
    void Rewind();
    // The next row; false after the last. Throws ExportInputError for a geometry that is not a point.
    bool Next(TableInputRow& row);

  private:
    TableInput(std::string path, GDALDataset* dataset, OGRLayer* layer);
    void ReadSchema();

    std::string path_;
    GDALDataset* dataset_;
    OGRLayer* layer_;
    std::vector<TableInputField> fields_;
    std::string objectIdField_;
    bool hasGeometry_ = false;
    bool isPoint_ = false;
    bool hasZ_ = false;
    bool hasM_ = false;
    bool ignoreGeometry_ = false;
    std::optional<RasterInputGridMapping> gridMapping_;
};

}  // namespace features
