/*
 * Plans how variables of a NetCDF file become table rows and then how those rows are read. Make
 * resolves the names of a Request, settles the fixed positions and row dimensions, and builds the
 * sources (how to read a variable) and the fields. After that, BlockAt cuts the row sequence into
 * pieces that are one contiguous hyperslab each, SourceSlab turns a block into start and count for
 * one variable, and RowOffsets finds each row's element in what was read. AddSource depends on
 * rowDims_ and fixedPositions_, so Make fills both before the first call.
 */
#include "platform/netcdf/PointTableLayout.h"

#include <algorithm>
#include <limits>

#include "platform/gp/ITable.h"
#include "platform/ncio/NcTypeDispatch.h"
#include "platform/netcdf/NcError.h"
#include "platform/runtime/CfTime.h"

namespace {

// Never returns, so the checks below can go on as if their condition held.
[[noreturn]] void Refuse(const std::string& reason) {
    throw NcError::InvalidArgument(reason);
}

bool Has(const std::vector<int>& list, int item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The role only words the refusal, for example "x variable"; it does not affect the match.
int RequireVariable(const NcFile& file, const std::string& name, const char* role) {
    const NameLookup::Match match = file.MatchVariable(name);
    if (!match.Found()) Refuse(match.Refusal(role, name) + " in " + file.Path());
    return match.index;
}

int RequireDimension(const NcFile& file, const std::string& name) {
    const NameLookup::Match match = file.MatchDimension(name);
    if (!match.Found()) Refuse(match.Refusal("dimension", name) + " in " + file.Path());
    return match.index;
}

// There is no range check, so the index has to come from a successful match or from the file's own
// lists.
const NcFile::Variable& VariableAt(const NcFile& file, int var) {
    return file.Variables()[static_cast<size_t>(var)];
}
const std::string& DimensionName(const NcFile& file, int dim) {
    return file.Dimensions()[static_cast<size_t>(dim)].name;
}
size_t DimensionSize(const NcFile& file, int dim) {
    return file.Dimensions()[static_cast<size_t>(dim)].size;
}

// Packed numbers become doubles because scale and offset can give fractions. Unsigned types move
// up to a field that holds their full range: NC_USHORT reaches 65535, too much for a short, so it
// becomes an integer.
LONG VariableFieldType(nc_type type, bool packed) {
    if (type == NC_CHAR || type == NC_STRING) return FieldTypeText;
    if (packed) return FieldTypeDouble;
    switch (type) {
        case NC_BYTE:
        case NC_UBYTE:
        case NC_SHORT:
            return FieldTypeShort;
        case NC_USHORT:
        case NC_INT:
            return FieldTypeInteger;
        case NC_UINT:
        case NC_INT64:
            return FieldTypeBigInteger;
        case NC_UINT64:
            return FieldTypeUnsignedBigInteger;
        case NC_FLOAT:
            return FieldTypeSingle;
        default:
            return FieldTypeDouble;
    }
}

// Times are shown as the dimension's value lists show them, so they are text fields.
LONG CoordinateFieldType(const NcFile& file, int dim) {
    const int coord = file.CoordinateVariable(dim);
    // Without a coordinate variable the field is a whole number, and the wide type is used once
    // the size passes 2147483647.
    if (coord < 0) return DimensionSize(file, dim) > 0x7FFFFFFF ? FieldTypeBigInteger : FieldTypeInteger;
    const NcFile::Variable& var = VariableAt(file, coord);
    if (var.type == NC_CHAR || var.type == NC_STRING) return FieldTypeText;
    const std::string units = file.TextAttribute(var.id, "units").value_or("");
    // Both tests must pass: units that look like time but cannot be parsed leave the field a
    // double.
    if (CfTime::IsTimeUnits(units) &&
        CfTime::ParseUnits(units, file.TextAttribute(var.id, "calendar").value_or("")))
        return FieldTypeText;
    return FieldTypeDouble;
}

// The dimensions every chosen variable has, in the first one's order, without string lengths and fixed ones.
std::vector<int> SharedDimensions(const NcFile& file, const std::vector<int>& variables,
                                  const std::vector<int>& fixed) {
    // The list of variables must not be empty, which Make checks first. With t(time, level,
    // station), p(station, time) and time fixed, level is missing from p and time is excluded, so
    // station alone remains.
    std::vector<int> shared;
    for (int dim : VariableAt(file, variables.front()).dims) {
        if (file.IsStringLengthDimension(dim) || Has(fixed, dim) || Has(shared, dim)) continue;
        bool everywhere = true;
        for (int v : variables) everywhere = everywhere && Has(VariableAt(file, v).dims, dim);
        if (everywhere) shared.push_back(dim);
    }
    return shared;
}

// Collects what is needed to turn stored numbers into values: scale, offset, the markers for
// missing data and the valid range. Without attributes, scale 1 and offset 0 leave a number
// unchanged.
void ReadDecoding(const NcFile& file, const NcFile::Variable& var, PointTableLayout::Source* source) {
    const auto scale = file.NumberAttribute(var.id, "scale_factor");
    const auto offset = file.NumberAttribute(var.id, "add_offset");
    source->packed = scale.has_value() || offset.has_value();
    source->scale = scale ? scale->front() : 1.0;
    source->offset = offset ? offset->front() : 0.0;
    if (const auto fill = file.NumberAttribute(var.id, "_FillValue")) {
        source->missing.push_back(fill->front());
    } else if (var.type != NC_BYTE && var.type != NC_UBYTE) {
        // Values never written hold the library's default fill (bytes have none that counts).
        ncio::VisitNcNumber(var.type, [&]<typename T>() {
            source->missing.push_back(static_cast<double>(ncio::NcDefaultFill<T>()));
        });
    }
    if (const auto missing = file.NumberAttribute(var.id, "missing_value"))
        source->missing.insert(source->missing.end(), missing->begin(), missing->end());
    // A double cannot tell all 64-bit integers apart: 9007199254740993 rounds to 9007199254740992.
    // These types therefore keep their markers as long double, and the rounded list is cleared so
    // that a neighbouring value is not taken for missing.
    if (var.type == NC_INT64 || var.type == NC_UINT64) {
        if (const auto fill = file.ExactNumberAttribute(var.id, "_FillValue"))
            source->missingExact.push_back(fill->front());
        else
            ncio::VisitNcNumber(var.type, [&]<typename T>() {
                source->missingExact.push_back(static_cast<long double>(ncio::NcDefaultFill<T>()));
            });
        if (const auto missing = file.ExactNumberAttribute(var.id, "missing_value"))
            source->missingExact.insert(source->missingExact.end(), missing->begin(), missing->end());
        source->missing.clear();
    }
    if (const auto range = file.NumberAttribute(var.id, "valid_range"); range && range->size() >= 2) {
        source->validMin = (*range)[0];
        source->validMax = (*range)[1];
    }
    // Read after valid_range, so valid_min and valid_max replace its ends when a variable has
    // both.
    if (const auto low = file.NumberAttribute(var.id, "valid_min")) source->validMin = low->front();
    if (const auto high = file.NumberAttribute(var.id, "valid_max")) source->validMax = high->front();
}

}  // namespace

int PointTableLayout::AddSource(const NcFile& file, int var, bool forShape) {
    // A variable used both for the shape and as a field shares one source. The text check below is
    // skipped on reuse, which holds because Make adds the shape sources, with forShape set, before
    // the fields.
    for (size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i].var == var) return static_cast<int>(i);
    const NcFile::Variable& v = VariableAt(file, var);
    Source source;
    source.var = var;
    source.type = v.type;
    source.text = v.type == NC_CHAR || v.type == NC_STRING;
    if (!source.text && !ncio::IsNcNumber(v.type))
        Refuse("variable \"" + v.name + "\" holds neither numbers nor text");
    if (forShape && source.text) Refuse("variable \"" + v.name + "\" holds text, not coordinates");
    for (size_t d = 0; d < v.dims.size(); ++d) {
        const int dim = v.dims[d];
        const auto axis = std::find(rowDims_.begin(), rowDims_.end(), dim);
        // The last dimension of a char variable is its string length unless it is a row dimension;
        // it is read whole, so a fixed position on it is ignored.
        const bool width = v.type == NC_CHAR && d + 1 == v.dims.size() && axis == rowDims_.end();
        // Records which row dimension this dimension follows, or -1 when it does not vary from row
        // to row.
        source.rowAxis.push_back(axis == rowDims_.end() ? -1 : static_cast<int>(axis - rowDims_.begin()));
        // A dimension that is neither a row dimension nor fixed is read at position 0.
        size_t index = 0;
        for (const auto& [fixedDim, at] : fixedPositions_)
            if (fixedDim == dim) index = at;
        // Position 0 does not exist in an empty dimension. An empty row dimension is accepted,
        // because it simply yields a table of no rows.
        if (DimensionSize(file, dim) == 0 && axis == rowDims_.end())
            Refuse("dimension \"" + DimensionName(file, dim) + "\" of \"" + v.name + "\" is empty");
        if (width) source.textWidth = DimensionSize(file, dim);
        source.fixedIndex.push_back(width ? 0 : index);
    }
    std::vector<int> axes;
    for (int axis : source.rowAxis)
        if (axis >= 0) axes.push_back(axis);
    // Direct means that elements arrive in row order, so row r is element r. With rows (time,
    // station), v(time, station) has axes 0, 1 and is direct; v(station, time) has 1, 0 and
    // v(station) only 1, so both need RowOffsets.
    source.direct =
        !source.text && axes.size() == rowDims_.size() && std::is_sorted(axes.begin(), axes.end());
    if (!source.text) ReadDecoding(file, v, &source);
    sources_.push_back(std::move(source));
    return static_cast<int>(sources_.size() - 1);
}

PointTableLayout PointTableLayout::Make(const NcFile& file, const Request& request) {
    PointTableLayout layout;
    if (request.variables.empty()) Refuse("no variable is chosen");
    std::vector<int> variables;
    for (const std::string& name : request.variables) {
        const int v = RequireVariable(file, name, "variable");
        // A variable named twice gives one field.
        if (!Has(variables, v)) variables.push_back(v);
    }

    std::vector<int> fixedDims;
    for (const Request::Fixed& f : request.fixed) {
        const int dim = RequireDimension(file, f.dimension);
        LONG index = f.index;
        // A negative index asks for the position to be looked up from the value; the range check
        // after it covers both ways.
        if (index < 0) {
            const auto found = file.Coordinates(dim).Match(f.value.Get());
            if (!found) Refuse("dimension \"" + DimensionName(file, dim) + "\" has no such value");
            index = static_cast<LONG>(*found);
        }
        if (index < 0 || static_cast<size_t>(index) >= DimensionSize(file, dim))
            Refuse("index " + std::to_string(index) + " is outside dimension \"" + DimensionName(file, dim) +
                   "\" (0 to " + std::to_string(static_cast<long long>(DimensionSize(file, dim)) - 1) + ")");
        // A later entry for the same dimension replaces the earlier one, so each dimension has one
        // position at most.
        layout.fixedPositions_.erase(
            std::remove_if(layout.fixedPositions_.begin(), layout.fixedPositions_.end(),
                           [dim](const auto& p) { return p.first == dim; }),
            layout.fixedPositions_.end());
        layout.fixedPositions_.emplace_back(dim, static_cast<size_t>(index));
        fixedDims.push_back(dim);
    }

    std::vector<int> rows;
    for (const std::string& name : request.rowDimensions) {
        const int dim = RequireDimension(file, name);
        if (Has(fixedDims, dim))
            Refuse("dimension \"" + DimensionName(file, dim) +
                   "\" is a row dimension and also has a fixed position");
        if (!Has(rows, dim)) rows.push_back(dim);
    }
    // When no row dimensions are requested, those shared by all chosen variables are used. None
    // may be left, which gives a single row.
    if (request.rowDimensions.empty()) rows = SharedDimensions(file, variables, fixedDims);
    for (int v : variables)
        for (int dim : rows)
            if (!Has(VariableAt(file, v).dims, dim))
                Refuse("variable \"" + VariableAt(file, v).name + "\" does not have the row dimension \"" +
                       DimensionName(file, dim) + "\"");
    // The rows run in the file's order: that of the first variable's dimensions.
    const std::vector<int>& firstDims = VariableAt(file, variables.front()).dims;
    // The order in the request is dropped here. This has to come before rowDims_ is set, because
    // the axis numbers in sources and fields are positions in that list.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return std::find(firstDims.begin(), firstDims.end(), a) <
               std::find(firstDims.begin(), firstDims.end(), b);
    });
    layout.rowDims_ = rows;
    // Starting at 1 gives one row when there are no row dimensions; sizes 10 and 50 give 500, and
    // an empty dimension gives 0.
    layout.rowCount_ = 1;
    for (int dim : rows) {
        layout.rowSizes_.push_back(DimensionSize(file, dim));
        layout.rowCount_ *= DimensionSize(file, dim);
    }

    if (request.x.empty() != request.y.empty()) Refuse("x and y are given together or not at all");
    // Returns -1 for a coordinate that was not requested. A shape variable may lack row
    // dimensions, so lon(station) repeats for each time, but it may not bring in a dimension that
    // a chosen variable lacks.
    auto shapeSource = [&](const std::string& name, const char* role) {
        if (name.empty()) return -1;
        const int v = RequireVariable(file, name, role);
        for (int dim : VariableAt(file, v).dims)
            for (int chosen : variables)
                if (!Has(VariableAt(file, chosen).dims, dim))
                    Refuse(std::string(role) + " \"" + VariableAt(file, v).name + "\" has dimension \"" +
                           DimensionName(file, dim) + "\", which variable \"" +
                           VariableAt(file, chosen).name + "\" does not have");
        return layout.AddSource(file, v, true);
    };
    layout.xSource_ = shapeSource(request.x, "x variable");
    layout.ySource_ = shapeSource(request.y, "y variable");
    // Both are -1 when no shape is wanted, hence the test for a real source first.
    if (layout.xSource_ >= 0 && layout.xSource_ == layout.ySource_) Refuse("x and y are the same variable");
    layout.zSource_ = shapeSource(request.z, "z variable");
    layout.mSource_ = shapeSource(request.m, "m variable");

    for (size_t axis = 0; axis < rows.size(); ++axis) {
        const std::string& name = DimensionName(file, rows[axis]);
        bool chosen = false;
        // A chosen variable with the dimension's name already gives a field of that name, so the
        // coordinate field is left out to avoid a duplicate.
        for (int v : variables) chosen = chosen || VariableAt(file, v).name == name;
        if (chosen) continue;
        layout.fields_.push_back({name, CoordinateFieldType(file, rows[axis]), FieldOrigin::Coordinate, -1,
                                  static_cast<int>(axis)});
    }
    for (int v : variables) {
        const int source = layout.AddSource(file, v, false);
        const Source& s = layout.sources_[static_cast<size_t>(source)];
        layout.fields_.push_back({VariableAt(file, v).name, VariableFieldType(s.type, s.packed),
                                  FieldOrigin::Variable, source, -1});
    }
    return layout;
}

// Returns the rows from firstRow on that one read can fetch, at most targetRows of them, or one if
// the target is 0. The caller goes on at firstRow + rows. With sizes 10 and 50 and a target of
// 200, row 120 is time 2, station 20, so the block is the 30 rows that finish that time; row 150
// then starts a block of 4 whole times, 200 rows.
PointTableLayout::Block PointTableLayout::BlockAt(unsigned long long firstRow, size_t targetRows) const {
    Block block;
    block.firstRow = firstRow;
    // Also covers a table with an empty row dimension, whose rowCount_ is 0, so the remainders
    // below never divide by zero.
    if (firstRow >= rowCount_) return block;
    const size_t k = rowDims_.size();
    // The single row has no row dimensions to step along, so start and count are left alone.
    if (k == 0) {
        block.rows = 1;
        return block;
    }
    targetRows = std::max<size_t>(targetRows, 1);
    // inner[i]: the rows one step along row dimension i covers.
    std::vector<unsigned long long> inner(k, 1);
    for (size_t i = k - 1; i > 0; --i) inner[i - 1] = inner[i] * rowSizes_[i];
    std::vector<size_t> index(k);
    for (size_t i = 0; i < k; ++i) index[i] = static_cast<size_t>((firstRow / inner[i]) % rowSizes_[i]);
    // The outermost dimension whose steps fit the target, but never above one the first row is inside of.
    size_t level = 0;
    while (level + 1 < k && inner[level] > targetRows) ++level;
    // Finds the innermost dimension where the first row is not at position 0. Stepping further out
    // would make the block begin before firstRow, or leave the slab no longer a plain box.
    for (size_t i = k; i-- > level + 1;)
        if (index[i] != 0) {
            level = i;
            break;
        }
    const unsigned long long steps = std::max<unsigned long long>(1, targetRows / inner[level]);
    // The run stops at the end of this dimension, since going past it would carry into the next
    // outer one and need a second slab.
    const size_t run =
        static_cast<size_t>(std::min<unsigned long long>(rowSizes_[level] - index[level], steps));
    block.start.assign(k, 0);
    block.count.assign(k, 1);
    for (size_t i = 0; i < k; ++i) {
        // Outer dimensions stay at one position, the level dimension covers the run, and inner
        // ones are taken whole from 0.
        if (i < level) block.start[i] = index[i];
        if (i == level) {
            block.start[i] = index[i];
            block.count[i] = run;
        }
        if (i > level) block.count[i] = rowSizes_[i];
    }
    block.rows = static_cast<size_t>(run * inner[level]);
    return block;
}

// Lists start and count in the variable's own dimension order, which can differ from the row
// order. Both are empty for a variable without dimensions.
void PointTableLayout::SourceSlab(const Source& source, const Block& block, std::vector<size_t>* start,
                                  std::vector<size_t>* count) const {
    const size_t n = source.rowAxis.size();
    start->assign(n, 0);
    count->assign(n, 1);
    for (size_t d = 0; d < n; ++d) {
        const int axis = source.rowAxis[d];
        if (axis >= 0) {
            (*start)[d] = block.start[static_cast<size_t>(axis)];
            (*count)[d] = block.count[static_cast<size_t>(axis)];
        } else {
            (*start)[d] = source.fixedIndex[d];
        }
    }
    // The string length is not a row dimension, so its count of 1 is widened here to read all
    // characters of each text.
    if (source.type == NC_CHAR && n > 0 && source.rowAxis[n - 1] < 0) (*count)[n - 1] = source.textWidth;
}

// An empty result means row r is element r. Otherwise, take rows (time, station) with a block of 2
// by 3 and v(station, time): the strides are 1 for time and 2 for station, so row 4, at time 1 and
// station 1, is element 1 + 2 = 3. For char data the offset is that of the text's first character.
std::vector<size_t> PointTableLayout::RowOffsets(const Source& source, const Block& block) const {
    std::vector<size_t> offsets;
    if (source.direct) return offsets;
    std::vector<size_t> start, count;
    SourceSlab(source, block, &start, &count);
    // Element distances of the variable's read, and of the block's rows, per row dimension.
    std::vector<size_t> strideOfAxis(rowDims_.size(), 0);
    size_t stride = 1;
    // Runs from the last dimension, which varies fastest, and multiplies by all counts, including
    // the string length, as they all space out the elements read.
    for (size_t d = count.size(); d-- > 0;) {
        if (source.rowAxis[d] >= 0) strideOfAxis[static_cast<size_t>(source.rowAxis[d])] = stride;
        stride *= count[d];
    }
    std::vector<size_t> innerRows(rowDims_.size(), 1);
    for (size_t i = rowDims_.size(); i-- > 1;) innerRows[i - 1] = innerRows[i] * block.count[i];
    offsets.resize(block.rows);
    for (size_t r = 0; r < block.rows; ++r) {
        size_t at = 0;
        for (size_t i = 0; i < rowDims_.size(); ++i)
            at += (r / innerRows[i]) % block.count[i] * strideOfAxis[i];
        offsets[r] = at;
    }
    return offsets;
}
