#include "platform/netcdf/TableExport.h"

#include <strings.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "platform/netcdf/ExportGridMapping.h"
#include "platform/netcdf/ExportProgress.h"
#include "platform/netcdf/FieldDimension.h"
#include "platform/netcdf/NcError.h"
#include "platform/netcdf/NetCDFOutputFile.h"

namespace {

using features::TableFieldKind;
using features::TableInputValue;

constexpr std::size_t kBatchRows = 65536;
// Cells of one variable laid out over dimension fields, all held in memory until written.
constexpr std::size_t kMaxCells = std::size_t{1} << 27;
constexpr double kSecondsPerDay = 86400.0;

// What one variable is written from: a field (index) or a coordinate of the points (x, y, z, m: -1 .. -4).
struct Source {
    int field;
    TableFieldKind kind;
};

// The values of one variable for a run of positions, in the variable's own kind.
class Column {
  public:
    // longName: the field's name, empty for a coordinate.
    Column(std::string name, std::string units, Source source, std::string longName = {})
        : name_(std::move(name)), units_(std::move(units)), longName_(std::move(longName)), source_(source) {}

    const std::string& Name() const { return name_; }
    const Source& From() const { return source_; }

    void Define(NetCDFOutputFile& file, const std::vector<int>& dimensions, const std::string& coordinates,
                const std::string& gridMapping, std::size_t chunk) {
        id_ = file.DefineVariable(name_, Type(), dimensions);
        if (!dimensions.empty()) {
            std::vector<std::size_t> chunks(dimensions.size(), 1);
            chunks.back() = chunk;
            file.Deflate(id_, 0, chunks);
        }
        if (!longName_.empty()) file.PutText(id_, "long_name", longName_);
        if (source_.kind == TableFieldKind::Date) {
            file.PutText(id_, "units", "days since 1970-01-01 00:00:00");
            file.PutText(id_, "calendar", "standard");
        } else if (!units_.empty()) {
            file.PutText(id_, "units", units_);
        }
        if (source_.kind == TableFieldKind::Integer) file.PutFill(id_, NC_INT, NC_FILL_INT);
        if (source_.kind == TableFieldKind::Integer64)
            file.PutFill(id_, NC_INT64, static_cast<double>(NC_FILL_INT64));
        if (source_.kind == TableFieldKind::Real || source_.kind == TableFieldKind::Date)
            file.PutFill(id_, NC_DOUBLE, NC_FILL_DOUBLE);
        if (!coordinates.empty()) file.PutText(id_, "coordinates", coordinates);
        if (!gridMapping.empty()) file.PutText(id_, "grid_mapping", gridMapping);
    }
    int Id() const { return id_; }

    void Resize(std::size_t size) {
        if (source_.kind == TableFieldKind::Text)
            texts_.assign(size, std::string());
        else if (source_.kind == TableFieldKind::Integer64)
            wholes_.assign(size, NC_FILL_INT64);
        else
            numbers_.assign(size, Fill());
    }
    void Put(std::size_t at, const features::TableInputRow& row) {
        if (source_.field < 0) {
            const double coordinate[] = {row.x, row.y, row.z, row.m};
            numbers_[at] = row.hasPoint && !std::isnan(coordinate[-source_.field - 1])
                               ? coordinate[-source_.field - 1]
                               : NC_FILL_DOUBLE;
            return;
        }
        const TableInputValue& value = row.values[static_cast<std::size_t>(source_.field)];
        if (std::holds_alternative<std::monostate>(value)) return;
        if (const auto* text = std::get_if<std::string>(&value))
            texts_[at] = *text;
        else if (const auto* whole = std::get_if<std::int64_t>(&value)) {
            if (source_.kind == TableFieldKind::Integer64)
                wholes_[at] = *whole;
            else
                numbers_[at] = static_cast<double>(*whole);
        } else if (const auto* real = std::get_if<double>(&value)) {
            numbers_[at] = source_.kind == TableFieldKind::Date ? *real / kSecondsPerDay : *real;
        }
    }
    void Write(NetCDFOutputFile& file, const std::vector<std::size_t>& start,
               const std::vector<std::size_t>& count) {
        if (source_.kind == TableFieldKind::Text) {
            if (start.size() == 1)
                file.WriteStrings(id_, start[0], texts_);
            else
                file.WriteStringBlock(id_, start, count, texts_);
        } else if (source_.kind == TableFieldKind::Integer64) {
            file.WriteWholes(id_, start, count, wholes_);
        } else {
            file.WriteDoubleBlock(id_, start, count, numbers_);
        }
    }

  private:
    nc_type Type() const {
        switch (source_.kind) {
            case TableFieldKind::Integer:
                return NC_INT;
            case TableFieldKind::Integer64:
                return NC_INT64;
            case TableFieldKind::Text:
                return NC_STRING;
            default:
                return NC_DOUBLE;
        }
    }
    double Fill() const { return source_.kind == TableFieldKind::Integer ? NC_FILL_INT : NC_FILL_DOUBLE; }

    std::string name_;
    std::string units_;
    std::string longName_;
    Source source_;
    int id_ = -1;
    std::vector<double> numbers_;
    std::vector<long long> wholes_;
    std::vector<std::string> texts_;
};

std::size_t FindField(const features::TableInput& table, const std::string& name) {
    const auto& fields = table.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name) return i;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (strcasecmp(fields[i].name.c_str(), name.c_str()) == 0) return i;
    throw NcError(E_INVALIDARG, table.Path() + " has no field named " + name);
}

std::string Or(const std::string& text, const std::string& fallback) {
    return text.empty() ? fallback : text;
}

struct Layout {
    std::vector<Column> columns;
    std::vector<Column*> coordinates;  // the point coordinates among the columns
    std::string gridMapping;
};

Layout Plan(const features::TableInput& table, const TableExportRequest& request) {
    Layout layout;
    const auto& fields = table.Fields();
    if (request.points) {
        const bool geographic = table.GridMapping() && table.GridMapping()->geographic;
        const char* defaults[] = {geographic ? "lon" : "x", geographic ? "lat" : "y", "z", "m"};
        const bool present[] = {true, true, table.HasZ(), table.HasM()};
        for (int i = 0; i < 4; ++i)
            if (present[i] || !request.coordinates[static_cast<std::size_t>(i)].name.empty())
                layout.columns.emplace_back(
                    Or(request.coordinates[static_cast<std::size_t>(i)].name, defaults[i]),
                    request.coordinates[static_cast<std::size_t>(i)].units,
                    Source{-i - 1, TableFieldKind::Real});
    }
    for (const ExportColumn& v : request.variables) {
        const std::size_t field = FindField(table, v.field);
        layout.columns.emplace_back(Or(v.name, fields[field].name), v.units,
                                    Source{static_cast<int>(field), fields[field].kind}, fields[field].name);
    }
    if (layout.columns.empty()) throw NcError(E_INVALIDARG, "no field was chosen to be written");
    for (Column& c : layout.columns)
        if (c.From().field < 0) layout.coordinates.push_back(&c);
    return layout;
}

void DescribeCoordinates(NetCDFOutputFile& file, const features::TableInput& table, const Layout& layout) {
    for (const Column* c : layout.coordinates) {
        const int which = -c->From().field - 1;
        if (which < 2) {
            ExportGridMapping::DescribeAxis(file, c->Id(), which == 0 ? 'X' : 'Y', table.GridMapping(), {});
        } else if (which == 2) {
            file.PutText(c->Id(), "long_name", "height");
            file.PutText(c->Id(), "axis", "Z");
            file.PutText(c->Id(), "positive", "up");
        } else {
            file.PutText(c->Id(), "long_name", "measure");
        }
    }
}

std::string CoordinateList(const Layout& layout) {
    std::string text;
    for (const Column* c : layout.coordinates) text += (text.empty() ? "" : " ") + c->Name();
    return text;
}

void DefineColumns(NetCDFOutputFile& file, const features::TableInput& table, Layout& layout,
                   const std::vector<int>& dimensions, std::size_t chunk) {
    if (table.GridMapping() && table.HasGeometry()) {
        layout.gridMapping = "crs";
        for (const Column& c : layout.columns)
            if (c.Name() == layout.gridMapping) layout.gridMapping = "spatial_ref";
        ExportGridMapping::Define(file, layout.gridMapping, *table.GridMapping(), {});
    }
    const std::string coordinates = CoordinateList(layout);
    for (Column& c : layout.columns) {
        const bool isCoordinate = c.From().field < 0;
        c.Define(file, dimensions, isCoordinate ? std::string() : coordinates,
                 isCoordinate ? std::string() : layout.gridMapping, chunk);
    }
    DescribeCoordinates(file, table, layout);
}

// The points also as a CF geometry container, through which GDAL's vector driver reads them: x, y and z as
// its node coordinates, the container named on every field variable.
void DefineGeometryContainer(NetCDFOutputFile& file, const Layout& layout) {
    std::string name = "points";
    for (const Column& c : layout.columns)
        if (c.Name() == name) name = "point_geometry";
    const int container = file.DefineVariable(name, NC_INT, {}, "geometry container");
    file.PutText(container, "geometry_type", "point");
    std::string nodes;
    for (const Column* c : layout.coordinates)
        if (-c->From().field - 1 < 3) nodes += (nodes.empty() ? "" : " ") + c->Name();
    file.PutText(container, "node_coordinates", nodes);
    if (!layout.gridMapping.empty()) file.PutText(container, "grid_mapping", layout.gridMapping);
    for (const Column& c : layout.columns)
        if (c.From().field >= 0) file.PutText(c.Id(), "geometry", name);
}

void WritePoints(NetCDFOutputFile& file, features::TableInput& table, Layout& layout,
                 ExportProgress& progress) {
    const auto rows = static_cast<std::size_t>(table.RowCount());
    table.Rewind();
    features::TableInputRow row;
    for (std::size_t start = 0; start < rows; start += kBatchRows) {
        const std::size_t count = std::min(kBatchRows, rows - start);
        for (Column& c : layout.columns) c.Resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (!table.Next(row)) throw NcError(E_FAIL, table.Path() + " changed while it was read");
            for (Column& c : layout.columns) c.Put(i, row);
        }
        for (Column& c : layout.columns) c.Write(file, {start}, {count});
        progress.Step();
    }
}

void WriteObservations(features::TableInput& table, const TableExportRequest& request,
                       ExportProgress& progress, NetCDFOutputFile& file) {
    Layout layout = Plan(table, request);
    const auto rows = static_cast<std::size_t>(table.RowCount());
    file.PutText(NC_GLOBAL, "Conventions", "CF-1.8");
    if (request.points) file.PutText(NC_GLOBAL, "featureType", "point");
    const int obs = file.DefineDimension("obs", rows);
    DefineColumns(file, table, layout, {obs}, std::max<std::size_t>(1, std::min(rows, kBatchRows)));
    if (request.points) DefineGeometryContainer(file, layout);
    file.EndDefinitions();
    WritePoints(file, table, layout, progress);
}

std::string CellText(const std::vector<FieldDimension>& axes, const std::vector<std::size_t>& at) {
    std::string text;
    for (std::size_t a = 0; a < axes.size(); ++a)
        text += (a ? ", " : "") + axes[a].Name() + " = " + axes[a].Text(at[a]);
    return text;
}

void WriteGrid(features::TableInput& table, const TableExportRequest& request, ExportProgress& progress,
               NetCDFOutputFile& file) {
    Layout layout = Plan(table, request);
    std::vector<FieldDimension> axes;
    std::vector<std::size_t> axisFields;
    for (const ExportColumn& d : request.dimensions) {
        axisFields.push_back(FindField(table, d.field));
        axes.emplace_back(Or(d.name, table.Fields()[axisFields.back()].name), d.units,
                          table.Fields()[axisFields.back()]);
    }
    features::TableInputRow row;
    long long number = 0;
    table.Rewind();
    while (table.Next(row)) {
        ++number;
        for (std::size_t a = 0; a < axes.size(); ++a) axes[a].Add(row.values[axisFields[a]], number);
        if (number % 4096 == 0) progress.Check();
    }
    std::size_t cells = 1;
    std::vector<std::size_t> sizes;
    for (FieldDimension& axis : axes) {
        axis.Finish();
        sizes.push_back(axis.Size());
        if (axis.Size() != 0 && cells > kMaxCells / axis.Size())
            throw NcError(E_INVALIDARG, "the dimension fields span too many cells to be laid out");
        cells *= axis.Size();
    }
    for (Column& c : layout.columns) c.Resize(cells);
    std::map<std::size_t, long long> claimed;
    table.Rewind();
    number = 0;
    while (table.Next(row)) {
        ++number;
        std::vector<std::size_t> at;
        std::size_t offset = 0;
        for (std::size_t a = 0; a < axes.size(); ++a) {
            at.push_back(axes[a].IndexOf(row.values[axisFields[a]]));
            offset = offset * sizes[a] + at.back();
        }
        if (const auto [it, added] = claimed.emplace(offset, number); !added)
            throw NcError(E_INVALIDARG, "rows " + std::to_string(it->second) + " and " +
                                            std::to_string(number) + " claim the same cell (" +
                                            CellText(axes, at) + ")");
        for (Column& c : layout.columns) c.Put(offset, row);
        if (number % 4096 == 0) progress.Check();
    }
    file.PutText(NC_GLOBAL, "Conventions", "CF-1.8");
    std::vector<int> dimensions;
    for (FieldDimension& axis : axes) {
        axis.Define(file);
        dimensions.push_back(axis.DimensionId());
    }
    DefineColumns(file, table, layout, dimensions,
                  std::max<std::size_t>(1, sizes.empty() ? 1 : sizes.back()));
    file.EndDefinitions();
    for (const FieldDimension& axis : axes) axis.WriteCoordinates(file);
    const std::vector<std::size_t> start(sizes.size(), 0);
    for (Column& c : layout.columns) c.Write(file, start, sizes);
    progress.Step();
}

}  // namespace

void TableExport::Write(features::TableInput& table, const TableExportRequest& request,
                        ITrackCancel* trackCancel, IGPMessages* messages, const std::string& target) {
    if (request.points && !table.IsPoint())
        throw NcError(E_INVALIDARG, table.Path() + " is not a point feature class");
    const long long rows = table.RowCount();
    ExportProgress progress(
        trackCancel, messages,
        request.dimensions.empty() ? (rows + kBatchRows - 1) / static_cast<long long>(kBatchRows) : 1,
        u"Writing the rows");
    NetCDFOutputFile file(target, {table.Path()});
    if (request.dimensions.empty())
        WriteObservations(table, request, progress, file);
    else
        WriteGrid(table, request, progress, file);
    progress.Check();
    file.Commit();
}
