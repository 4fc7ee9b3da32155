/*
 * Decides which variables of a file can place the points made from another variable, and guesses
 * the x and y among them. Refusal holds the rule, Candidates applies it to the whole file, and
 * DefaultXY orders the candidates and takes the first of each role that RoleOf finds. Nothing is
 * cached: attributes are read from the NcFile at each call.
 */
#include "platform/netcdf/PointCoordinates.h"

#include <algorithm>
#include <sstream>

#include "platform/ncio/NcTypeDispatch.h"

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

enum class Role { None, X, Y };

// The first test that matches decides, from the most explicit evidence to the weakest: a variable
// with axis "X" is X even if it is called lat. An axis such as "T" matches neither role and falls
// through to the later tests.
Role RoleOf(const NcFile& file, const NcFile::Variable& v) {
    const std::string axis = Lower(file.TextAttribute(v.id, "axis").value_or(""));
    if (axis == "x") return Role::X;
    if (axis == "y") return Role::Y;
    const std::string standard = Lower(file.TextAttribute(v.id, "standard_name").value_or(""));
    if (standard == "longitude" || standard == "projection_x_coordinate" || standard == "grid_longitude")
        return Role::X;
    if (standard == "latitude" || standard == "projection_y_coordinate" || standard == "grid_latitude")
        return Role::Y;
    const std::string units = Lower(file.TextAttribute(v.id, "units").value_or(""));
    for (const char* east : {"degrees_east", "degree_east", "degree_e", "degrees_e"})
        if (units == east) return Role::X;
    for (const char* north : {"degrees_north", "degree_north", "degree_n", "degrees_n"})
        if (units == north) return Role::Y;
    const std::string name = Lower(v.name);
    if (name == "lon" || name == "longitude" || name == "x") return Role::X;
    if (name == "lat" || name == "latitude" || name == "y") return Role::Y;
    return Role::None;
}

}  // namespace

// A numeric variable without dimensions passes, since the loop has nothing to object to; it then
// gives the same value to all points. For var(time, station), lon(station) passes and lon(cell) is
// refused.
std::string PointCoordinates::Refusal(const NcFile& file, const NcFile::Variable& var,
                                      const NcFile::Variable& coordinate) {
    if (!ncio::IsNcNumber(coordinate.type)) return "variable \"" + coordinate.name + "\" holds no numbers";
    for (int dim : coordinate.dims)
        if (std::find(var.dims.begin(), var.dims.end(), dim) == var.dims.end())
            return "variable \"" + coordinate.name + "\" has dimension \"" +
                   file.Dimensions()[static_cast<size_t>(dim)].name + "\", which variable \"" + var.name +
                   "\" does not have";
    return {};
}

std::vector<int> PointCoordinates::Candidates(const NcFile& file, const NcFile::Variable& var) {
    std::vector<int> found;
    const auto& vars = file.Variables();
    // The result holds positions in Variables(), while the variable itself is left out by
    // comparing ids.
    for (size_t i = 0; i < vars.size(); ++i)
        if (vars[i].id != var.id && Refusal(file, var, vars[i]).empty()) found.push_back(static_cast<int>(i));
    return found;
}

std::optional<std::pair<int, int>> PointCoordinates::DefaultXY(const NcFile& file,
                                                               const NcFile::Variable& var) {
    std::vector<int> candidates = Candidates(file, var);
    // The variable's own "coordinates" come first, in the order it names them.
    std::vector<int> ordered;
    std::istringstream named(file.TextAttribute(var.id, "coordinates").value_or(""));
    for (std::string name; named >> name;) {
        const int v = file.FindVariable(name);
        // Names that are unknown or that Refusal turns down are skipped silently, so a stale
        // attribute does not stop the search.
        if (v >= 0 && std::find(candidates.begin(), candidates.end(), v) != candidates.end())
            ordered.push_back(v);
    }
    for (int v : candidates)
        if (std::find(ordered.begin(), ordered.end(), v) == ordered.end()) ordered.push_back(v);
    int x = -1, y = -1;
    for (int v : ordered) {
        const Role role = RoleOf(file, file.Variables()[static_cast<size_t>(v)]);
        // The first match is kept, so a later candidate never displaces one named in
        // "coordinates".
        if (role == Role::X && x < 0) x = v;
        if (role == Role::Y && y < 0) y = v;
    }
    if (x < 0 || y < 0) return std::nullopt;
    return std::make_pair(x, y);
}
