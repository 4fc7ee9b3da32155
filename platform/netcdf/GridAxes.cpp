/*
 * Decides which dimensions can be the x and y of a raster, picks the usual pair, and words the
 * reason when coordinates are not evenly spaced. Classify finds a dimension's role from its
 * metadata, CanServeAsXY tests only whether its coordinates are usable numbers, and DefaultXY
 * combines the two. IrregularReason takes its verdict from GridGeometry::SpacingOf and then looks
 * for the cause. No state is kept between calls.
 */
#include "platform/netcdf/GridAxes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>

#include "platform/ncio/NcTypeDispatch.h"
#include "platform/netcdf/DimensionValues.h"
#include "platform/netcdf/GridGeometry.h"

namespace {
std::string Lower(std::string s) {
    // tolower is undefined for negative char values, so each byte is passed as unsigned.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool OneOf(const std::string& s, std::initializer_list<const char*> options) {
    return std::any_of(options.begin(), options.end(), [&](const char* o) { return s == o; });
}

std::string NumberText(double value) {
    std::ostringstream text;
    // The default stream precision keeps six significant digits, so 0.123456789 reads as 0.123457.
    text << value;
    return text.str();
}

// The variable's _FillValue, else the default fill of its type, when it has numbers.
std::optional<double> FillValue(const NcFile& file, const NcFile::Variable& var) {
    if (const auto fill = file.NumberAttribute(var.id, "_FillValue"); fill && !fill->empty())
        return fill->front();
    return ncio::VisitNcNumber(
        var.type,
        []<typename T>() -> std::optional<double> { return static_cast<double>(ncio::NcDefaultFill<T>()); },
        []() -> std::optional<double> { return std::nullopt; });
}

std::string FillReason(const DimensionValues& values, double fill) {
    size_t first = values.Size(), count = 0;
    for (size_t i = 0; i < values.Size(); ++i) {
        // A missing number never equals the fill, and neither does NaN, so a NaN fill is not
        // counted here and is left for SpacingReason to report.
        if (values.Number(i) != fill) continue;
        first = std::min(first, i);
        ++count;
    }
    if (count == 0) return {};
    if (count == values.Size()) return "holds only fill values (" + NumberText(fill) + ")";
    return "holds the fill value " + NumberText(fill) + " at index " + std::to_string(first);
}

std::string SpacingReason(const DimensionValues& values, const GridGeometry::Spacing& spacing) {
    const auto at = values.Number(spacing.at);
    // SpacingOf stops at the first missing or non-finite value, and at is then its index rather
    // than that of a step.
    if (!at || !std::isfinite(*at))
        return "holds " + (at ? NumberText(*at) : std::string("no number")) + " at index " +
               std::to_string(spacing.at);
    // An uneven step is named by the index where it ends, which is at least 1; 0 therefore means
    // that no single step stood out.
    if (spacing.at == 0) return "holds the same value " + NumberText(*at) + " at every index";
    return "is unevenly spaced: steps " + NumberText(spacing.firstStep) + " and " +
           NumberText(spacing.unevenStep) + " at index " + std::to_string(spacing.at) +
           " differ by more than the tolerance " + NumberText(spacing.tolerance);
}
}  // namespace

GridAxes::Axis GridAxes::Classify(const NcFile& file, int dim) {
    const int coord = file.CoordinateVariable(dim);
    const std::string name = Lower(file.Dimensions()[static_cast<size_t>(dim)].name);
    if (coord >= 0) {
        const int id = file.Variables()[static_cast<size_t>(coord)].id;
        const std::string axis = Lower(file.TextAttribute(id, "axis").value_or(""));
        // The first attribute with a known value decides, in the order axis, standard_name, units:
        // an axis of "Y" wins even over units of degrees_east.
        if (axis == "x") return Axis::X;
        if (axis == "y") return Axis::Y;
        if (axis == "z") return Axis::Z;
        if (axis == "t") return Axis::T;
        const std::string standard = Lower(file.TextAttribute(id, "standard_name").value_or(""));
        if (OneOf(standard, {"longitude", "projection_x_coordinate", "grid_longitude"})) return Axis::X;
        if (OneOf(standard, {"latitude", "projection_y_coordinate", "grid_latitude"})) return Axis::Y;
        if (standard == "time") return Axis::T;
        const std::string units = Lower(file.TextAttribute(id, "units").value_or(""));
        if (OneOf(units, {"degrees_east", "degree_east", "degree_e", "degrees_e", "degreee", "degreese"}))
            return Axis::X;
        if (OneOf(units, {"degrees_north", "degree_north", "degree_n", "degrees_n", "degreen", "degreesn"}))
            return Axis::Y;
        // The kind is Time only when the units parsed as CF time, so this catches time coordinates
        // that lack axis and standard_name.
        if (file.Coordinates(dim).GetKind() == DimensionValues::Kind::Time) return Axis::T;
        if (file.HasAttribute(id, "positive")) return Axis::Z;
    }
    // Also reached when a coordinate variable exists but its attributes settled nothing. The whole
    // name must match, ignoring case: "Lon" is X, "lon_2" is not.
    if (OneOf(name, {"x", "lon", "long", "longitude", "easting", "rlon", "ni"})) return Axis::X;
    if (OneOf(name, {"y", "lat", "latitude", "northing", "rlat", "nj"})) return Axis::Y;
    if (OneOf(name, {"time", "t"})) return Axis::T;
    if (OneOf(name, {"depth", "z", "lev", "level", "height", "altitude", "plev"})) return Axis::Z;
    return Axis::None;
}

bool GridAxes::CanServeAsXY(const NcFile& file, int dim) {
    if (file.IsStringLengthDimension(dim)) return false;
    const int coord = file.CoordinateVariable(dim);
    if (coord < 0) return true;
    const DimensionValues::Kind kind = file.Coordinates(dim).GetKind();
    return kind == DimensionValues::Kind::Number;
}

std::string GridAxes::IrregularReason(const NcFile& file, int dim) {
    const DimensionValues& values = file.Coordinates(dim);
    const GridGeometry::Spacing spacing = GridGeometry::SpacingOf(values);
    if (spacing.regular) return {};
    const std::string name = file.Dimensions()[static_cast<size_t>(dim)].name;
    const int coord = file.CoordinateVariable(dim);
    std::string reason;
    std::string variable = "its coordinates";
    if (coord >= 0) {
        const NcFile::Variable& var = file.Variables()[static_cast<size_t>(coord)];
        variable = "its coordinate variable \"" + var.name + "\"";
        // A stray fill value also makes the steps uneven, so it is looked for first; otherwise the
        // message would blame the spacing and hide the cause. An empty reason means none was
        // found.
        if (const auto fill = FillValue(file, var)) reason = FillReason(values, *fill);
    }
    if (reason.empty()) reason = SpacingReason(values, spacing);
    return "dimension \"" + name + "\" cannot be the x or y of a raster: " + variable + " " + reason;
}

std::vector<int> GridAxes::CoordinateDimensions(const NcFile& file, const NcFile::Variable& var) {
    std::vector<int> dims;
    // A dimension that the variable uses twice is listed once, so it cannot be offered as both x
    // and y.
    for (int d : var.dims)
        if (CanServeAsXY(file, d) && std::find(dims.begin(), dims.end(), d) == dims.end()) dims.push_back(d);
    return dims;
}

bool GridAxes::DefaultXY(const NcFile& file, const std::vector<int>& candidates, int* x, int* y) {
    int foundX = -1, foundY = -1;
    for (int d : candidates) {
        if (!CanServeAsXY(file, d)) continue;
        const Axis axis = Classify(file, d);
        if (axis == Axis::X) foundX = d;
        if (axis == Axis::Y) foundY = d;
    }
    // A lone X or Y is not kept: unless both were found, the pair comes from position alone.
    // Usable dimensions 4, 7, 9 give x = 9 and y = 7, the usual row and column order.
    if (foundX < 0 || foundY < 0 || foundX == foundY) {
        std::vector<int> usable;
        for (int d : candidates)
            if (CanServeAsXY(file, d)) usable.push_back(d);
        // On failure the caller's x and y are left untouched.
        if (usable.size() < 2) return false;
        foundX = usable[usable.size() - 1];
        foundY = usable[usable.size() - 2];
    }
    *x = foundX;
    *y = foundY;
    return true;
}
