/*
 * Turns a raster, or a catalog of rasters stacked along field values, into one NetCDF variable
 * with its coordinates. Both entry points define dimensions, variables and attributes first, end
 * the definitions, then write coordinates and copy cells, and commit last, so an exception on the
 * way leaves the commit unreached. The chunk height computed from a raster drives the storage
 * layout, the size of each read and write, and the progress total. A catalog takes its grid from
 * the first raster and holds the others to it, while the stack computed beforehand gives each
 * raster its leading indexes in the shared variable.
 */
#include "platform/netcdf/RasterExport.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>

#include "platform/features/NameDeriver.h"
#include "platform/ncio/NcLock.h"
#include "platform/netcdf/ExportGridMapping.h"
#include "platform/netcdf/FieldDimension.h"
#include "platform/netcdf/NcError.h"
#include "platform/netcdf/NetCDFOutputFile.h"
#include "platform/netcdf/RasterReadAhead.h"

namespace {

using features::RasterCellType;
using features::RasterInput;

// A chunk is one block of rows, or as many as fit in this many bytes when blocks are smaller. Larger chunks
// compress slower at the low levels without a file much smaller.
constexpr std::size_t kChunkBytes = 32 << 10;

// Cells go from the read buffer to the variable as raw bytes, so the type chosen here must have
// the same width and signedness as the raster's cells. Float64 takes the default branch.
nc_type TypeOf(RasterCellType type) {
    switch (type) {
        case RasterCellType::UInt8:
            return NC_UBYTE;
        case RasterCellType::Int8:
            return NC_BYTE;
        case RasterCellType::UInt16:
            return NC_USHORT;
        case RasterCellType::Int16:
            return NC_SHORT;
        case RasterCellType::UInt32:
            return NC_UINT;
        case RasterCellType::Int32:
            return NC_INT;
        case RasterCellType::UInt64:
            return NC_UINT64;
        case RasterCellType::Int64:
            return NC_INT64;
        case RasterCellType::Float32:
            return NC_FLOAT;
        default:
            return NC_DOUBLE;
    }
}

// Whether the no-data value is a value of the cell type, so that it can serve as _FillValue.
bool FitsType(double value, RasterCellType type) {
    // Floating-point cells can hold NaN and infinities, so these are accepted as no-data here,
    // while the integer types below reject them.
    if (type == RasterCellType::Float32 || type == RasterCellType::Float64) return true;
    // An integer cell can never equal a fraction: -9999.5 is refused for Int16 although it lies
    // within the range.
    if (!std::isfinite(value) || value != std::floor(value)) return false;
    // The 64-bit upper bounds are the largest doubles below 2^64 and 2^63. The true maxima have no
    // exact double and would round up to a value outside the type.
    static const std::map<RasterCellType, std::pair<double, double>> ranges = {
        {RasterCellType::UInt8, {0, 255}},
        {RasterCellType::Int8, {-128, 127}},
        {RasterCellType::UInt16, {0, 65535}},
        {RasterCellType::Int16, {-32768, 32767}},
        {RasterCellType::UInt32, {0, 4294967295.0}},
        {RasterCellType::Int32, {-2147483648.0, 2147483647.0}},
        {RasterCellType::UInt64, {0, 18446744073709549568.0}},
        {RasterCellType::Int64, {-9223372036854775808.0, 9223372036854774784.0}},
    };
    // The lookup throws for a type without an entry, so a new integer cell type needs a row in the
    // table. With the table, -9999 fits Int16 but not UInt8.
    const auto& [low, high] = ranges.at(type);
    return value >= low && value <= high;
}

// Joins the six coefficients with single spaces, in array order. Seventeen significant digits let
// each double be read back exactly, and the longest such text, 24 characters with sign and
// exponent, fits the buffer.
std::string GeoTransformText(const std::array<double, 6>& t) {
    std::string text;
    char number[32];
    for (double v : t) {
        std::snprintf(number, sizeof number, "%.17g", v);
        text += (text.empty() ? "" : " ") + std::string(number);
    }
    return text;
}

// Rows per chunk, a whole number of raster blocks capped at the raster's height. With 1000 Float32
// columns and one-row blocks, a row is 4000 bytes and 32768 / 4000 gives 8 rows. With 256-row
// blocks the division gives 0, which is raised to 1 block, so the chunk is 256 rows and exceeds
// the byte target.
int ChunkRows(const RasterInput& raster) {
    const std::size_t rowBytes = static_cast<std::size_t>(raster.Columns()) * CellSize(raster.CellType());
    const int block = raster.BlockRows();
    const std::size_t blocks =
        std::max<std::size_t>(1, kChunkBytes / std::max<std::size_t>(1, rowBytes * block));
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(raster.Rows()), block * blocks));
}

// The grid of the file: x, y and band dimensions with their coordinates, and the grid mapping.
struct Grid {
    // Ids are -1 until defined. Only the band ids may stay so, which later code takes to mean that
    // the variable has no band dimension.
    int x = -1, y = -1, band = -1;
    int xVariable = -1, yVariable = -1, bandVariable = -1;
    std::string gridMapping;
    int bands = 1;
};

std::string Or(const std::string& text, const std::string& fallback) {
    return text.empty() ? fallback : text;
}

// Has to run before the definitions end. Each coordinate variable gets the name of its dimension,
// which is how NetCDF readers recognise it as that dimension's coordinates.
Grid DefineGrid(NetCDFOutputFile& file, const RasterInput& raster, const RasterExportNames& names) {
    const auto& t = raster.GeoTransform();
    // With either term nonzero, a cell's x would depend on its row or its y on its column, so one
    // value per column and one per row could not place it.
    if (t[2] != 0 || t[4] != 0)
        throw NcError(E_INVALIDARG,
                      raster.Path() + " is a rotated raster, which x and y coordinates cannot describe");
    const bool geographic = raster.GridMapping() && raster.GridMapping()->geographic;
    Grid grid;
    grid.bands = raster.BandCount();
    // Several bands always get a dimension, named "band" by default. A single band gets one, of
    // length 1, only when the caller names it.
    const std::string band = raster.BandCount() > 1 ? Or(names.band, "band") : names.band;
    if (!band.empty()) grid.band = file.DefineDimension(band, static_cast<std::size_t>(raster.BandCount()));
    grid.y =
        file.DefineDimension(Or(names.y, geographic ? "lat" : "y"), static_cast<std::size_t>(raster.Rows()));
    grid.x = file.DefineDimension(Or(names.x, geographic ? "lon" : "x"),
                                  static_cast<std::size_t>(raster.Columns()));
    if (grid.band >= 0) {
        grid.bandVariable = file.DefineVariable(band, NC_INT, {grid.band}, "band dimension");
        file.PutText(grid.bandVariable, "long_name", "band number");
    }
    grid.yVariable =
        file.DefineVariable(Or(names.y, geographic ? "lat" : "y"), NC_DOUBLE, {grid.y}, "y dimension");
    grid.xVariable =
        file.DefineVariable(Or(names.x, geographic ? "lon" : "x"), NC_DOUBLE, {grid.x}, "x dimension");
    ExportGridMapping::DescribeAxis(file, grid.xVariable, 'X', raster.GridMapping(), {});
    ExportGridMapping::DescribeAxis(file, grid.yVariable, 'Y', raster.GridMapping(), {});
    // The grid-mapping variable shares the file's namespace with the others, so "crs" gives way to
    // "spatial_ref" when a requested name already uses it.
    if (raster.GridMapping()) {
        grid.gridMapping = "crs";
        for (const std::string& taken : {names.variable, names.x, names.y, band})
            if (taken == grid.gridMapping) grid.gridMapping = "spatial_ref";
        ExportGridMapping::Define(file, grid.gridMapping, *raster.GridMapping(),
                                  raster.HasGeoTransform() ? GeoTransformText(t) : std::string());
    }
    return grid;
}

// Half a cell is added because the transform's origin is the outer corner of the first cell. With
// origin 100 and width 10, x runs 105, 115, and so on; with origin 500 and height -10, y runs 495,
// 485, descending. Band coordinates count from 1, although band indexes count from 0.
void WriteGridCoordinates(NetCDFOutputFile& file, const RasterInput& raster, const Grid& grid) {
    const auto& t = raster.GeoTransform();
    std::vector<double> x(static_cast<std::size_t>(raster.Columns()));
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = t[0] + (static_cast<double>(i) + 0.5) * t[1];
    std::vector<double> y(static_cast<std::size_t>(raster.Rows()));
    for (std::size_t j = 0; j < y.size(); ++j) y[j] = t[3] + (static_cast<double>(j) + 0.5) * t[5];
    file.WriteDoubles(grid.xVariable, 0, x);
    file.WriteDoubles(grid.yVariable, 0, y);
    if (grid.bandVariable >= 0) {
        std::vector<double> bands(static_cast<std::size_t>(grid.bands));
        for (std::size_t b = 0; b < bands.size(); ++b) bands[b] = static_cast<double>(b + 1);
        file.WriteDoubles(grid.bandVariable, 0, bands);
    }
}

// The dimensions passed in are the leading ones, to which band, y and x are appended in the order
// CopyCells builds its start and count. One catalog axis and three bands give (axis, band, y, x)
// with chunks such as (1, 1, 8, 1000), so a chunk never spans two bands or two catalog positions.
int DefineData(NetCDFOutputFile& file, const RasterInput& raster, const RasterExportNames& names,
               const Grid& grid, std::vector<int> dimensions, int level, bool prefill) {
    std::vector<std::size_t> chunks(dimensions.size(), 1);
    if (grid.band >= 0) {
        dimensions.push_back(grid.band);
        chunks.push_back(1);
    }
    dimensions.push_back(grid.y);
    dimensions.push_back(grid.x);
    chunks.push_back(static_cast<std::size_t>(ChunkRows(raster)));
    chunks.push_back(static_cast<std::size_t>(raster.Columns()));
    const std::string name = Or(names.variable, Or(NameDeriver::Derive(raster.Path()), "data"));
    const nc_type type = TypeOf(raster.CellType());
    const int variable = file.DefineVariable(name, type, dimensions);
    file.Deflate(variable, level, chunks);
    // Writing each chunk once over prefilled storage costs as much again as the writing itself.
    if (!prefill) file.WriteWithoutPrefill(variable);
    // One variable carries one _FillValue, so the first band's no-data value stands for all bands.
    // A value the cell type cannot hold is left out, as the attribute must have the variable's own
    // type.
    if (const auto noData = raster.NoData(0); noData && FitsType(*noData, raster.CellType()))
        file.PutFill(variable, type, *noData);
    if (!names.units.empty()) file.PutText(variable, "units", names.units);
    file.PutText(variable, "long_name", name);
    if (!grid.gridMapping.empty()) file.PutText(variable, "grid_mapping", grid.gridMapping);
    return variable;
}

// Copies every band of the raster into the variable at the leading positions given, a chunk of rows at a
// time; the next chunk is read while the current one is compressed and written.
void CopyCells(NetCDFOutputFile& file, int variable, const RasterInput& raster, const Grid& grid,
               const std::vector<std::size_t>& leading, ExportProgress& progress) {
    const int rows = ChunkRows(raster);
    const std::size_t rowCells = static_cast<std::size_t>(raster.Columns());
    const std::size_t bytes = rowCells * static_cast<std::size_t>(rows) * CellSize(raster.CellType());
    struct Step {
        int band, row, count;
    };
    // One step per chunk, band by band. A raster of 20 rows with 8-row chunks gives rows 0-7, 8-15
    // and a last step of only 4 rows, which leaves part of the buffer unused.
    std::vector<Step> steps;
    for (int b = 0; b < raster.BandCount(); ++b)
        for (int r = 0; r < raster.Rows(); r += rows)
            steps.push_back({b, r, std::min(rows, raster.Rows() - r)});
    // GDAL reads NetCDF and HDF5 rasters through the same libraries that write the output, which must not be
    // entered from two threads at once: such rasters are read under the lock, without a reader thread.
    const std::string driver = raster.DriverName();
    // The prefix test covers every driver whose name begins with "HDF5", while "netCDF" must match
    // in full.
    const bool threaded = driver != "netCDF" && driver.rfind("HDF5", 0) != 0;
    // The reading callback captures the steps, the raster and the flag by reference. They are
    // declared before the reader, so they outlive it even when a write throws.
    RasterReadAhead ahead(
        steps.size(), bytes,
        [&](std::size_t i, unsigned char* buffer) {
            // The lock is optional so that it is taken only for unthreaded reads. It is held
            // through ReadRows and released when the callback returns.
            std::optional<ncio::NcLock> lock;
            if (!threaded) lock.emplace();
            raster.ReadRows(steps[i].band, steps[i].row, steps[i].count, buffer);
        },
        threaded);
    for (const Step& step : steps) {
        // Buffers carry no label: the loop relies on the nth call to Next returning the cells of
        // the nth step, so call it exactly once per step.
        const unsigned char* cells = ahead.Next();
        // Leading indexes {2}, band 1 and a step of 4 rows from row 16 over 1000 columns give
        // start (2, 1, 16, 0) and count (1, 1, 4, 1000).
        std::vector<std::size_t> start = leading, count(leading.size(), 1);
        if (grid.band >= 0) {
            start.push_back(static_cast<std::size_t>(step.band));
            count.push_back(1);
        }
        start.insert(start.end(), {static_cast<std::size_t>(step.row), 0});
        count.insert(count.end(), {static_cast<std::size_t>(step.count), rowCells});
        file.Write(variable, start, count, cells);
        progress.Step();
    }
}

void Describe(NetCDFOutputFile& file, const std::string& source) {
    file.PutText(NC_GLOBAL, "Conventions", "CF-1.8");
    file.PutText(NC_GLOBAL, "source", source);
}

// Rounds up so that a short last chunk counts as a step: 20 rows in chunks of 8 give (20 + 7) / 8
// = 3 per band. This has to agree with the steps CopyCells reports.
long long StepsOf(const RasterInput& raster) {
    const int rows = ChunkRows(raster);
    return static_cast<long long>(raster.BandCount()) * ((raster.Rows() + rows - 1) / std::max(rows, 1));
}

// The exact pass covers all fields before case is ignored, so with fields "Time" and "time" a
// request for "time" finds the second. The index is also returned, because entries hold their
// values by field position.
const features::TableInputField& FindField(const features::RasterCatalogInput& catalog,
                                           const std::string& name, std::size_t* index) {
    const auto& fields = catalog.Fields();
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (pass == 0 ? fields[i].name == name : strcasecmp(fields[i].name.c_str(), name.c_str()) == 0) {
                *index = i;
                return fields[i];
            }
    throw NcError(E_INVALIDARG, catalog.Path() + " has no field named " + name + " for a dimension");
}

// The transforms are compared exactly, without tolerance, since all rasters share the coordinates
// written from the first one.
void RequireSameGrid(const RasterInput& first, const RasterInput& other) {
    if (other.Columns() != first.Columns() || other.Rows() != first.Rows() ||
        other.BandCount() != first.BandCount() || other.CellType() != first.CellType() ||
        other.GeoTransform() != first.GeoTransform())
        throw NcError(E_INVALIDARG, other.Path() + " does not share the grid, bands and cell type of " +
                                        first.Path() + ", so the catalog's rasters cannot be stacked");
}

// The dimensions a catalog's rasters are stacked along, and the position of each raster on them.
struct CatalogStack {
    std::vector<FieldDimension> axes;
    std::vector<std::vector<std::size_t>> positions;  // per raster, its index on each axis
};

// Resolves the fields, builds the axes from the values of all entries, then places each entry on
// them. A single raster without dimensions is allowed: its position is empty and the variable has
// no leading dimensions.
CatalogStack StackOf(const features::RasterCatalogInput& catalog,
                     const std::vector<ExportColumn>& dimensions) {
    CatalogStack stack;
    std::vector<std::size_t> fields;
    for (const ExportColumn& d : dimensions) {
        std::size_t index = 0;
        const auto& field = FindField(catalog, d.field, &index);
        stack.axes.emplace_back(Or(d.name, field.name), d.units, field);
        fields.push_back(index);
    }
    const auto& entries = catalog.Entries();
    if (stack.axes.empty() && entries.size() > 1)
        throw NcError(E_INVALIDARG,
                      catalog.Path() + " holds several rasters: name the fields to stack them along");
    // An axis must receive every entry's value and be finished before any index is asked of it,
    // hence a separate pass before the positions are looked up.
    for (std::size_t a = 0; a < stack.axes.size(); ++a) {
        for (std::size_t e = 0; e < entries.size(); ++e)
            stack.axes[a].Add(entries[e].values[fields[a]], static_cast<long long>(e + 1));
        stack.axes[a].Finish();
    }
    std::map<std::vector<std::size_t>, std::size_t> cells;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        std::vector<std::size_t> at;
        for (std::size_t a = 0; a < stack.axes.size(); ++a)
            at.push_back(stack.axes[a].IndexOf(entries[e].values[fields[a]]));
        // On a clash emplace keeps the earlier entry, so the message can name both rasters.
        // Combinations that no raster has are no error and stay at the fill value.
        if (const auto [it, added] = cells.emplace(at, e); !added)
            throw NcError(E_INVALIDARG,
                          entries[e].path + " and " + entries[it->second].path +
                              " have the same dimension values, so they would fill the same cells");
        stack.positions.push_back(std::move(at));
    }
    return stack;
}

}  // namespace

void RasterExport::Write(const RasterInput& raster, const RasterExportNames& names, int level,
                         ITrackCancel* trackCancel, IGPMessages* messages, const std::string& target) {
    ExportProgress progress(trackCancel, messages, StepsOf(raster), u"Writing the raster");
    NetCDFOutputFile file(target, {raster.Path()});
    Describe(file, raster.Path());
    const Grid grid = DefineGrid(file, raster, names);
    // Prefilling is off because the copy covers every band and row, leaving no cell unwritten.
    const int variable = DefineData(file, raster, names, grid, {}, level, false);
    file.EndDefinitions();
    WriteGridCoordinates(file, raster, grid);
    CopyCells(file, variable, raster, grid, {}, progress);
    progress.Check();
    file.Commit();
}

void RasterExport::WriteCatalog(const features::RasterCatalogInput& catalog, const RasterExportNames& names,
                                const std::vector<ExportColumn>& dimensions, int level,
                                ITrackCancel* trackCancel, IGPMessages* messages, const std::string& target) {
    const std::unique_ptr<RasterInput> first = catalog.OpenRaster(0);
    // Stacking is worked out before the output file is created, so an unknown field or clashing
    // values stop the export before then.
    CatalogStack stack = StackOf(catalog, dimensions);
    std::vector<FieldDimension>& axes = stack.axes;
    const auto& entries = catalog.Entries();
    ExportProgress progress(trackCancel, messages, StepsOf(*first) * static_cast<long long>(entries.size()),
                            u"Writing the raster catalog");
    std::vector<std::string> inputs{catalog.Path()};
    for (const auto& e : entries) inputs.push_back(e.path);
    NetCDFOutputFile file(target, inputs);
    Describe(file, catalog.Path());
    // The ids are collected in axis order, the same order as the indexes in each raster's
    // position. Changing one without the other would put cells in the wrong place.
    std::vector<int> leading;
    for (FieldDimension& axis : axes) {
        axis.Define(file);
        leading.push_back(axis.DimensionId());
    }
    const Grid grid = DefineGrid(file, *first, names);
    // The cells of a catalog that no raster covers must read as the fill value.
    const int variable = DefineData(file, *first, names, grid, leading, level, true);
    file.EndDefinitions();
    for (const FieldDimension& axis : axes) axis.WriteCoordinates(file);
    WriteGridCoordinates(file, *first, grid);
    // The first raster is already open and is reused; the others are opened one at a time and
    // closed after copying. Each grid is checked only on its turn, so a mismatch can surface after
    // earlier rasters are written, and the exception then skips the commit.
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const std::unique_ptr<RasterInput> raster = e == 0 ? nullptr : catalog.OpenRaster(e);
        const RasterInput& source = raster ? *raster : *first;
        RequireSameGrid(*first, source);
        CopyCells(file, variable, source, grid, stack.positions[e], progress);
    }
    progress.Check();
    file.Commit();
}
