/*
 * Turns table rows into netCDF variables in one of two shapes, chosen in Write by whether
 * dimension fields were requested. Both start with Plan, which settles the columns.
 * WriteObservations defines the file first and then streams the rows in batches, while WriteGrid
 * goes over the rows twice, to find the axes and to place the values in memory, before it defines
 * variables. In both, definitions end with EndDefinitions, data follows, and Write commits the
 * file last.
 */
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
#include "platform/netcdf/TableExportColumn.h"

namespace {

using features::TableFieldKind;
using Column = TableExportColumn;
using Source = TableExportColumn::Source;

// Rows held at a time when streaming, and also the longest chunk along "obs", so a full batch
// starts on a chunk boundary and fills one chunk.
constexpr std::size_t kBatchRows = 65536;
// Cells of one variable laid out over dimension fields, all held in memory until written.
constexpr std::size_t kMaxCells = std::size_t{1} << 27;

// An exact match anywhere wins over one that differs in case: with fields "Name" and "NAME",
// asking for "NAME" gives index 1. The result is always a valid index, as a name without a match
// throws.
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

// The coordinates point into the columns, so the columns must not grow afterwards, nor may the
// struct be copied. Moving it is fine, since a moved vector keeps its elements in place.
struct Layout {
    std::vector<Column> columns;
    std::vector<Column*> coordinates;  // the point coordinates among the columns
    std::string gridMapping;
};

// Point coordinates come first, then the requested fields in their order. A coordinate is marked
// by a negative source field, -1 for x to -4 for m, which cannot be mistaken for a field index.
Layout Plan(const features::TableInput& table, const TableExportRequest& request) {
    Layout layout;
    const auto& fields = table.Fields();
    if (request.points) {
        const bool geographic = table.GridMapping() && table.GridMapping()->geographic;
        const char* defaults[] = {geographic ? "lon" : "x", geographic ? "lat" : "y", "z", "m"};
        const bool present[] = {true, true, table.HasZ(), table.HasM()};
        // x and y belong to every point layout. z and m join when the table has them or when the
        // request names them.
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
    // A loop of its own, because adding a column may reallocate the vector and invalidate pointers
    // taken earlier.
    for (Column& c : layout.columns)
        if (c.From().field < 0) layout.coordinates.push_back(&c);
    return layout;
}

void DescribeCoordinates(NetCDFOutputFile& file, const features::TableInput& table, const Layout& layout) {
    for (const Column* c : layout.coordinates) {
        // Turns the mark set in Plan back into a position: field -3 gives 2, the height.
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

// Gives a text such as "lon lat z". Without point coordinates it is empty, and the columns then
// get no "coordinates" attribute.
std::string CoordinateList(const Layout& layout) {
    std::string text;
    for (const Column* c : layout.coordinates) text += (text.empty() ? "" : " ") + c->Name();
    return text;
}

void DefineColumns(NetCDFOutputFile& file, const features::TableInput& table, Layout& layout,
                   const std::vector<int>& dimensions, std::size_t chunk) {
    // Without both a spatial reference and geometry the mapping name stays empty, and the columns
    // are defined without a "grid_mapping" attribute.
    if (table.GridMapping() && table.HasGeometry()) {
        layout.gridMapping = "crs";
        // A column may already be called "crs", and two variables of one netCDF group cannot share
        // a name.
        for (const Column& c : layout.columns)
            if (c.Name() == layout.gridMapping) layout.gridMapping = "spatial_ref";
        ExportGridMapping::Define(file, layout.gridMapping, *table.GridMapping(), {});
    }
    const std::string coordinates = CoordinateList(layout);
    for (Column& c : layout.columns) {
        // The coordinate variables are what the attributes refer to, so they carry neither the
        // list nor the mapping name themselves.
        const bool isCoordinate = c.From().field < 0;
        c.Define(file, dimensions, isCoordinate ? std::string() : coordinates,
                 isCoordinate ? std::string() : layout.gridMapping, chunk);
    }
    // Must follow the loop, since it writes to the variable ids that Define sets.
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
    // Positions 0 to 2 are x, y and z; m has position 3 and is no node coordinate.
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
    // The last batch may be shorter: 150000 rows are written from 0, 65536 and 131072 with counts
    // 65536, 65536 and 18928.
    for (std::size_t start = 0; start < rows; start += kBatchRows) {
        const std::size_t count = std::min(kBatchRows, rows - start);
        for (Column& c : layout.columns) c.Resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            // "obs" was sized from the row count, so running out of rows early is an error. Rows
            // beyond that count are not read.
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
    // The chunk is as long as the table when that is shorter than a batch, and at least 1, since a
    // chunk length of zero is not valid.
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

// The dimensions of a grid layout: one per dimension field, over the distinct values the rows hold.
struct GridAxes {
    std::vector<FieldDimension> axes;
    std::vector<std::size_t> fields;  // the field of each axis
    std::vector<std::size_t> sizes;
    std::size_t cells = 1;
};

// The first pass over the rows. It gathers the values of the dimension fields, and sizes the grid
// once all rows have been seen.
GridAxes CollectAxes(features::TableInput& table, const TableExportRequest& request,
                     ExportProgress& progress) {
    GridAxes grid;
    for (const ExportColumn& d : request.dimensions) {
        grid.fields.push_back(FindField(table, d.field));
        const features::TableInputField& field = table.Fields()[grid.fields.back()];
        grid.axes.emplace_back(Or(d.name, field.name), d.units, field);
    }
    features::TableInputRow row;
    long long number = 0;
    table.Rewind();
    while (table.Next(row)) {
        ++number;
        for (std::size_t a = 0; a < grid.axes.size(); ++a)
            grid.axes[a].Add(row.values[grid.fields[a]], number);
        if (number % 4096 == 0) progress.Check();
    }
    for (FieldDimension& axis : grid.axes) {
        axis.Finish();
        grid.sizes.push_back(axis.Size());
        // Dividing the limit avoids an overflow in the product. With sizes 20000 and 10000, the
        // second step compares 20000 with 134217728 / 10000 = 13421 and refuses the grid.
        if (axis.Size() != 0 && grid.cells > kMaxCells / axis.Size())
            throw NcError(E_INVALIDARG, "the dimension fields span too many cells to be laid out");
        grid.cells *= axis.Size();
    }
    return grid;
}

// Puts every row's values in the cell its dimension values name; two rows may not name one cell.
void PlaceRows(features::TableInput& table, const GridAxes& grid, Layout& layout, ExportProgress& progress) {
    // Sets every cell to the column's fill value, which remains wherever no row claims the cell.
    for (Column& c : layout.columns) c.Resize(grid.cells);
    std::map<std::size_t, long long> claimed;
    features::TableInputRow row;
    long long number = 0;
    table.Rewind();
    while (table.Next(row)) {
        ++number;
        std::vector<std::size_t> at;
        std::size_t offset = 0;
        for (std::size_t a = 0; a < grid.axes.size(); ++a) {
            at.push_back(grid.axes[a].IndexOf(row.values[grid.fields[a]]));
            // Row-major order, with the last axis varying fastest, as netCDF lays out its arrays.
            // For sizes 3 and 4, positions 2 and 1 give 2 * 4 + 1 = 9.
            offset = offset * grid.sizes[a] + at.back();
        }
        // The map remembers which row took each cell, counted from one, so the message can name
        // both rows.
        if (const auto [it, added] = claimed.emplace(offset, number); !added)
            throw NcError(E_INVALIDARG, "rows " + std::to_string(it->second) + " and " +
                                            std::to_string(number) + " claim the same cell (" +
                                            CellText(grid.axes, at) + ")");
        for (Column& c : layout.columns) c.Put(offset, row);
        if (number % 4096 == 0) progress.Check();
    }
}

void WriteGrid(features::TableInput& table, const TableExportRequest& request, ExportProgress& progress,
               NetCDFOutputFile& file) {
    Layout layout = Plan(table, request);
    GridAxes grid = CollectAxes(table, request, progress);
    // Placing comes before any definition, so rows that clash are refused before variables are
    // defined.
    PlaceRows(table, grid, layout, progress);
    file.PutText(NC_GLOBAL, "Conventions", "CF-1.8");
    std::vector<int> dimensions;
    // The axes are defined first because the columns need their dimension ids, in the same order
    // that PlaceRows used for the offsets.
    for (FieldDimension& axis : grid.axes) {
        axis.Define(file);
        dimensions.push_back(axis.DimensionId());
    }
    // There is at least one axis here, as Write takes this path only with dimension fields. Chunks
    // run along the last of them.
    DefineColumns(file, table, layout, dimensions, std::max<std::size_t>(1, grid.sizes.back()));
    file.EndDefinitions();
    for (const FieldDimension& axis : grid.axes) axis.WriteCoordinates(file);
    const std::vector<std::size_t> start(grid.sizes.size(), 0);
    for (Column& c : layout.columns) c.Write(file, start, grid.sizes);
    progress.Step();
}

}  // namespace

void TableExport::Write(features::TableInput& table, const TableExportRequest& request,
                        ITrackCancel* trackCancel, IGPMessages* messages, const std::string& target) {
    if (request.points && !table.IsPoint())
        throw NcError(E_INVALIDARG, table.Path() + " is not a point feature class");
    const long long rows = table.RowCount();
    // One step per batch, rounded up, so 150000 rows make 3. A grid is written in one go and
    // counts as a single step.
    ExportProgress progress(
        trackCancel, messages,
        request.dimensions.empty() ? (rows + kBatchRows - 1) / static_cast<long long>(kBatchRows) : 1,
        u"Writing the rows");
    NetCDFOutputFile file(target, {table.Path()});
    if (request.dimensions.empty())
        WriteObservations(table, request, progress, file);
    else
        WriteGrid(table, request, progress, file);
    // Checked once more before the commit; an exception from here or from the writing above leaves
    // Commit uncalled.
    progress.Check();
    file.Commit();
}
