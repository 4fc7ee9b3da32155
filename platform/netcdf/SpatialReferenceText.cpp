/*
 * Builds WKT for a netCDF variable by trying its sources from the most to the least explicit.
 * MappingText finds the grid mapping variable and returns the WKT stored there, or writes a GEOGCS
 * or PROJCS from its numeric attributes with GeographicText and ProjectionOf. ForVariable and
 * ForPoints fall back to geographic coordinates when that yields nothing, and differ in how they
 * recognise longitude and latitude. An empty string means "not found" from step to step, so a
 * source without an answer must return no partial text.
 */
#include "platform/netcdf/SpatialReferenceText.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "platform/netcdf/GridAxes.h"

namespace {
// Whole values below 1e15 in size print as plain integers: 500000.0 gives "500000", where to_chars
// would pick the shorter "5e+05". The bound also keeps the cast within the range of long long.
// Other values get the shortest text that reads back as the same double, whatever the locale, so
// 0.9996 gives "0.9996".
std::string Number(double v) {
    if (std::trunc(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// Reads the attributes of one variable, or those of the file itself when varid is NC_GLOBAL. It
// keeps a reference to the file and must not outlive it.
class MappingParameters {
  public:
    MappingParameters(const NcFile& file, int varid) : file_(file), varid_(varid) {}
    // An absent attribute and an index past its last value both give nullopt, so a caller can tell
    // a missing parameter from one that is zero.
    std::optional<double> Get(const char* name, size_t index = 0) const {
        auto values = file_.NumberAttribute(varid_, name);
        if (!values || values->size() <= index) return std::nullopt;
        return (*values)[index];
    }
    double Or(const char* name, double fallback, size_t index = 0) const {
        return Get(name, index).value_or(fallback);
    }
    size_t Count(const char* name) const {
        auto values = file_.NumberAttribute(varid_, name);
        return values ? values->size() : 0;
    }
    std::string Text(const char* name) const { return file_.TextAttribute(varid_, name).value_or(""); }

  private:
    const NcFile& file_;
    int varid_;
};

// The first size found decides the ellipsoid: earth_radius, then semi_major_axis, then the WGS 84
// numbers set here as defaults. An earth_radius therefore hides any axes given beside it.
std::string GeographicText(const MappingParameters& p) {
    double a = 6378137.0, invf = 298.257223563;
    if (auto r = p.Get("earth_radius")) {
        a = *r;
        // An inverse flattening of 0 is how WKT writes a sphere. The same value results below when
        // a major axis comes alone or equals the minor one, which also avoids a division by zero.
        // Otherwise it is a / (a - b): axes of 6000000 and 5980000 give 6000000 / 20000 = 300.
        invf = 0;
    } else if (auto major = p.Get("semi_major_axis")) {
        a = *major;
        if (auto f = p.Get("inverse_flattening"))
            invf = *f;
        else if (auto minor = p.Get("semi_minor_axis"))
            invf = *minor == a ? 0 : a / (a - *minor);
        else
            invf = 0;
    }
    // The comparison is exact on purpose of naming: an ellipsoid with the same major axis but an
    // inverse flattening of 298.257222101 is written as "unknown" and gets no EPSG code.
    const bool wgs84 = a == 6378137.0 && invf == 298.257223563;
    std::ostringstream wkt;
    wkt << "GEOGCS[\"" << (wgs84 ? "WGS 84" : "unknown") << "\",DATUM[\"" << (wgs84 ? "WGS_1984" : "unknown")
        << "\",SPHEROID[\"" << (wgs84 ? "WGS 84" : "spheroid") << "\"," << Number(a) << "," << Number(invf)
        << "]],PRIMEM[\"Greenwich\"," << Number(p.Or("longitude_of_prime_meridian", 0))
        << "],UNIT[\"degree\",0.0174532925199433]";
    if (wgs84) wkt << ",AUTHORITY[\"EPSG\",\"4326\"]";
    wkt << "]";
    return wkt.str();
}

// Takes the unit from the coordinate variable of the x dimension; y is not consulted. The number
// in the text is metres per unit. A missing coordinate variable, missing units or a spelling not
// listed here all give metres.
std::string LinearUnit(const NcFile& file, int xDim) {
    const int coord = file.CoordinateVariable(xDim);
    const std::string units =
        coord >= 0 ? file.TextAttribute(file.Variables()[static_cast<size_t>(coord)].id, "units").value_or("")
                   : "";
    if (units == "km" || units == "kilometre" || units == "kilometer" || units == "kilometres" ||
        units == "kilometers")
        return "UNIT[\"kilometre\",1000]";
    return "UNIT[\"metre\",1]";
}

// A projection under its WKT name. MappingText writes the parameters in the order they are held
// here.
struct Projection {
    std::string name;
    std::vector<std::pair<std::string, double>> parameters;
};

// Translates a CF grid mapping name and its attributes into WKT names. Parameters the file leaves
// out get defaults, 0 for offsets and 1 for scale factors, so a sparse mapping still gives a
// complete text.
std::optional<Projection> ProjectionOf(const std::string& mapping, const MappingParameters& p) {
    const double fe = p.Or("false_easting", 0), fn = p.Or("false_northing", 0);
    if (mapping == "transverse_mercator")
        return Projection{"Transverse_Mercator",
                          {{"latitude_of_origin", p.Or("latitude_of_projection_origin", 0)},
                           {"central_meridian", p.Or("longitude_of_central_meridian", 0)},
                           {"scale_factor", p.Or("scale_factor_at_central_meridian", 1)},
                           {"false_easting", fe},
                           {"false_northing", fn}}};
    if (mapping == "lambert_conformal_conic") {
        const double lat1 = p.Or("standard_parallel", 0, 0);
        // CF allows one or two values in standard_parallel. A single 45 is written as 45 and 45,
        // so the two-parallel form serves both cases.
        const double lat2 = p.Count("standard_parallel") > 1 ? p.Or("standard_parallel", lat1, 1) : lat1;
        return Projection{"Lambert_Conformal_Conic_2SP",
                          {{"standard_parallel_1", lat1},
                           {"standard_parallel_2", lat2},
                           {"latitude_of_origin", p.Or("latitude_of_projection_origin", lat1)},
                           {"central_meridian", p.Or("longitude_of_central_meridian", 0)},
                           {"false_easting", fe},
                           {"false_northing", fn}}};
    }
    if (mapping == "albers_conical_equal_area") {
        // The parallels work as in the Lambert conic above, but a missing latitude of origin
        // becomes 0 here, not the first parallel.
        const double lat1 = p.Or("standard_parallel", 0, 0);
        const double lat2 = p.Count("standard_parallel") > 1 ? p.Or("standard_parallel", lat1, 1) : lat1;
        return Projection{"Albers_Conic_Equal_Area",
                          {{"standard_parallel_1", lat1},
                           {"standard_parallel_2", lat2},
                           {"latitude_of_center", p.Or("latitude_of_projection_origin", 0)},
                           {"longitude_of_center", p.Or("longitude_of_central_meridian", 0)},
                           {"false_easting", fe},
                           {"false_northing", fn}}};
    }
    if (mapping == "polar_stereographic") {
        const double origin = p.Or("latitude_of_projection_origin", 90);
        // CF fixes the scale either by a standard parallel or by a factor at the pole. In the
        // first case the parallel goes into latitude_of_origin with a scale of 1, so 70 is written
        // as 70; in the second the pole's own latitude is written with the given factor.
        if (auto sp = p.Get("standard_parallel"))
            return Projection{"Polar_Stereographic",
                              {{"latitude_of_origin", *sp},
                               {"central_meridian", p.Or("straight_vertical_longitude_from_pole", 0)},
                               {"scale_factor", 1},
                               {"false_easting", fe},
                               {"false_northing", fn}}};
        return Projection{"Polar_Stereographic",
                          {{"latitude_of_origin", origin},
                           {"central_meridian", p.Or("straight_vertical_longitude_from_pole", 0)},
                           {"scale_factor", p.Or("scale_factor_at_projection_origin", 1)},
                           {"false_easting", fe},
                           {"false_northing", fn}}};
    }
    if (mapping == "mercator") {
        // The same choice for Mercator, but with two WKT names: a standard parallel selects the
        // 2SP form, and a scale factor, 1 if absent, the 1SP form.
        if (auto sp = p.Get("standard_parallel"))
            return Projection{"Mercator_2SP",
                              {{"standard_parallel_1", *sp},
                               {"central_meridian", p.Or("longitude_of_projection_origin", 0)},
                               {"false_easting", fe},
                               {"false_northing", fn}}};
        return Projection{"Mercator_1SP",
                          {{"central_meridian", p.Or("longitude_of_projection_origin", 0)},
                           {"scale_factor", p.Or("scale_factor_at_projection_origin", 1)},
                           {"false_easting", fe},
                           {"false_northing", fn}}};
    }
    if (mapping == "lambert_azimuthal_equal_area")
        return Projection{"Lambert_Azimuthal_Equal_Area",
                          {{"latitude_of_center", p.Or("latitude_of_projection_origin", 0)},
                           {"longitude_of_center", p.Or("longitude_of_projection_origin", 0)},
                           {"false_easting", fe},
                           {"false_northing", fn}}};
    // An unlisted mapping name has no translation, which MappingText turns into an empty text.
    return std::nullopt;
}
}  // namespace

// The text of the variable's grid mapping; empty when it names none that is known.
static std::string MappingText(const NcFile& file, const NcFile::Variable& var, int xDim) {
    const std::string mappingName = file.TextAttribute(var.id, "grid_mapping").value_or("");
    // "grid_mapping" may be the extended form "crs: x y"; its first word names the variable.
    const std::string first = mappingName.substr(0, mappingName.find_first_of(": "));
    const int mappingVar = first.empty() ? -1 : file.FindVariable(first);
    if (mappingVar >= 0) {
        const int id = file.Variables()[static_cast<size_t>(mappingVar)].id;
        // Stored WKT is returned as it stands and wins over the numeric parameters. An empty
        // attribute counts as absent, so an empty crs_wkt still lets spatial_ref be tried.
        for (const char* attribute : {"crs_wkt", "spatial_ref"})
            if (auto wkt = file.TextAttribute(id, attribute); wkt && !wkt->empty()) return *wkt;
        const MappingParameters p(file, id);
        const std::string mapping = p.Text("grid_mapping_name");
        if (mapping == "latitude_longitude") return GeographicText(p);
        // The geographic part inside the PROJCS comes from the same attributes, so the projection
        // and its ellipsoid stay together. The linear unit closes the text.
        if (auto projection = ProjectionOf(mapping, p)) {
            std::ostringstream wkt;
            wkt << "PROJCS[\"unnamed\"," << GeographicText(p) << ",PROJECTION[\"" << projection->name
                << "\"]";
            for (const auto& [name, value] : projection->parameters)
                wkt << ",PARAMETER[\"" << name << "\"," << Number(value) << "]";
            wkt << "," << LinearUnit(file, xDim) << "]";
            return wkt.str();
        }
    }
    return {};
}

std::string SpatialReferenceText::ForVariable(const NcFile& file, const NcFile::Variable& var, int xDim,
                                              int yDim) {
    if (std::string wkt = MappingText(file, var, xDim); !wkt.empty()) return wkt;
    // Reached when the grid mapping gave no text. Both dimensions must then be classified as the
    // proper axis and also be in degrees, because an X and Y pair alone may just as well be
    // projected.
    const GridAxes::Axis xAxis = GridAxes::Classify(file, xDim), yAxis = GridAxes::Classify(file, yDim);
    const auto isDegrees = [&](int dim) {
        const int coord = file.CoordinateVariable(dim);
        if (coord < 0) return false;
        const std::string units =
            file.TextAttribute(file.Variables()[static_cast<size_t>(coord)].id, "units").value_or("");
        // Compares the beginning of the text, so "degrees_north", "degree_east" and plain
        // "degrees" all match.
        return units.rfind("degree", 0) == 0;
    };
    // The global attributes take the place of a mapping variable here: an earth_radius set on the
    // file changes the ellipsoid, and without such attributes the result is WGS 84.
    if (xAxis == GridAxes::Axis::X && yAxis == GridAxes::Axis::Y && isDegrees(xDim) && isDegrees(yDim))
        return GeographicText(MappingParameters(file, NC_GLOBAL));
    return {};
}

std::string SpatialReferenceText::ForPoints(const NcFile& file, const NcFile::Variable& var,
                                            const NcFile::Variable& x, const NcFile::Variable& y) {
    // LinearUnit needs a dimension, and x stands for one only if it is one-dimensional and shares
    // its dimension's name. For points that run along a dimension such as obs, this is -1.
    const int xDim = x.dims.size() == 1 && file.Dimensions()[static_cast<size_t>(x.dims[0])].name == x.name
                         ? x.dims[0]
                         : -1;
    if (std::string wkt = MappingText(file, var, xDim); !wkt.empty()) return wkt;
    const auto units = [&](const NcFile::Variable& v) {
        return file.TextAttribute(v.id, "units").value_or("");
    };
    const auto standard = [&](const NcFile::Variable& v) {
        return file.TextAttribute(v.id, "standard_name").value_or("");
    };
    // Units in degrees or the standard name is enough for either variable, but both variables must
    // pass. No axis classification is asked for, as x and y are already chosen by the caller.
    const bool lon = units(x).rfind("degree", 0) == 0 || standard(x) == "longitude";
    const bool lat = units(y).rfind("degree", 0) == 0 || standard(y) == "latitude";
    if (lon && lat) return GeographicText(MappingParameters(file, NC_GLOBAL));
    return {};
}
