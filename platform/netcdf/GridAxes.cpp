#include "platform/netcdf/GridAxes.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/netcdf/DimensionValues.h"

namespace {
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool OneOf(const std::string& s, std::initializer_list<const char*> options) {
    return std::any_of(options.begin(), options.end(), [&](const char* o) { return s == o; });
}
}  // namespace

GridAxes::Axis GridAxes::Classify(const NcFile& file, int dim) {
    const int coord = file.CoordinateVariable(dim);
    const std::string name = Lower(file.Dimensions()[static_cast<size_t>(dim)].name);
    if (coord >= 0) {
        const int id = file.Variables()[static_cast<size_t>(coord)].id;
        const std::string axis = Lower(file.TextAttribute(id, "axis").value_or(""));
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
        if (file.Coordinates(dim).GetKind() == DimensionValues::Kind::Time) return Axis::T;
        if (file.HasAttribute(id, "positive")) return Axis::Z;
    }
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

std::vector<int> GridAxes::CoordinateDimensions(const NcFile& file, const NcFile::Variable& var) {
    std::vector<int> dims;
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
    if (foundX < 0 || foundY < 0 || foundX == foundY) {
        std::vector<int> usable;
        for (int d : candidates)
            if (CanServeAsXY(file, d)) usable.push_back(d);
        if (usable.size() < 2) return false;
        foundX = usable[usable.size() - 1];
        foundY = usable[usable.size() - 2];
    }
    *x = foundX;
    *y = foundY;
    return true;
}
