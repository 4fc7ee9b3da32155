/*
 * Turns a file's grid mapping into WKT texts. Build takes the variable's own WKT when it has one,
 * and uses Children to split a compound system and to find a geographic base. Otherwise GeogcsOf
 * writes the ellipsoid, ProjectionOf translates the mapping name and its attributes into a
 * projection with parameters, and Build joins both with the x variable's unit into a PROJCS text.
 * Params reads the numeric attributes for the two helpers, with a fallback for each.
 */
#include "platform/dsg/GridMappingWkt.h"

#include <cmath>
#include <sstream>

#include "platform/dsg/DsgException.h"

namespace VornNetCDFDSG {
namespace {

// Seventeen significant digits bring a double back unchanged when the text is parsed; a long
// double is narrowed to double first.
std::string Num(long double v) {
    std::ostringstream out;
    out.precision(17);
    out << static_cast<double>(v);
    return out.str();
}

// The node's name in lower case, so keywords compare alike however they are written: "
// PROJCS[..." gives "projcs". A text without a square bracket comes back whole, a blank one empty.
std::string Keyword(const std::string& wkt) {
    size_t b = wkt.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const size_t open = wkt.find('[', b);
    return ToLower(wkt.substr(b, open == std::string::npos ? std::string::npos : open - b));
}

class Params {
  public:
    // Keeps a reference, so the variable must outlive this object.
    explicit Params(const NcVariableInfo& gm) : gm_(gm) {}
    long double Get(const char* name, long double fallback, size_t i = 0) const {
        const NcAttribute* a = gm_.Att(name);
        // A missing attribute, an index past its list, NaN and infinity are treated alike, so
        // callers name one fallback for all of them.
        if (!a || i >= a->numbers.size() || !std::isfinite(a->numbers[i])) return fallback;
        return a->numbers[i];
    }
    size_t Count(const char* name) const {
        const NcAttribute* a = gm_.Att(name);
        return a ? a->numbers.size() : 0;
    }

  private:
    const NcVariableInfo& gm_;
};

std::string GeogcsOf(const Params& p, bool hasGridMapping) {
    if (!hasGridMapping) return {};
    // An inverse flattening of 0 is a valid value, a sphere, so -1 has to stand for a missing one.
    long double a = p.Get("semi_major_axis", 0), invf = p.Get("inverse_flattening", -1);
    const long double b = p.Get("semi_minor_axis", 0), radius = p.Get("earth_radius", 0);
    // The earth radius counts only when there is no semi-major axis; it makes a sphere, whatever
    // flattening was given.
    if (a <= 0 && radius > 0) {
        a = radius;
        invf = 0;
    }
    if (a <= 0) {
        return "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
               "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
    }
    // Derives the flattening from the two axes: 6378000 and 6356740 differ by 21260, which gives
    // 300. With no usable minor axis, or equal axes, the result is a sphere, which also avoids
    // dividing by zero.
    if (invf < 0) invf = (b > 0 && b < a) ? a / (a - b) : 0;
    return "GEOGCS[\"unknown\",DATUM[\"unknown\",SPHEROID[\"unknown\"," + Num(a) + "," + Num(invf) +
           "]],PRIMEM[\"Greenwich\"," + Num(p.Get("longitude_of_prime_meridian", 0)) +
           "],UNIT[\"degree\",0.0174532925199433]]";
}

std::string LinearUnit(const std::string& units) {
    if (EqualsNoCase(units, "km") || EqualsNoCase(units, "kilometre") || EqualsNoCase(units, "kilometer")) {
        return "UNIT[\"kilometre\",1000]";
    }
    return "UNIT[\"metre\",1]";
}

struct Projection {
    std::string name;
    std::vector<std::pair<std::string, long double>> parameters;
};

bool ProjectionOf(const std::string& mapping, const Params& p, Projection& out) {
    const long double lat0 = p.Get("latitude_of_projection_origin", 0);
    const long double lon0 =
        p.Get("longitude_of_central_meridian", p.Get("longitude_of_projection_origin", 0));
    const size_t parallels = p.Count("standard_parallel");
    // With one parallel sp2 equals sp1, with none both equal the latitude of origin: {30, 60}
    // gives 30 and 60, {45} gives 45 twice.
    const long double sp1 = p.Get("standard_parallel", lat0, 0), sp2 = p.Get("standard_parallel", sp1, 1);
    if (mapping == "transverse_mercator") {
        out = {"Transverse_Mercator",
               {{"latitude_of_origin", lat0},
                {"central_meridian", lon0},
                {"scale_factor", p.Get("scale_factor_at_central_meridian", 1)}}};
    } else if (mapping == "lambert_conformal_conic") {
        // The number of parallels picks the variant, since sp2 has a fallback and cannot tell
        // whether a second one was given.
        if (parallels >= 2) {
            out = {"Lambert_Conformal_Conic_2SP",
                   {{"standard_parallel_1", sp1},
                    {"standard_parallel_2", sp2},
                    {"latitude_of_origin", lat0},
                    {"central_meridian", lon0}}};
        } else {
            // This variant has no parameter for a standard parallel, so the parallel goes in as
            // the latitude of origin.
            out = {"Lambert_Conformal_Conic_1SP",
                   {{"latitude_of_origin", sp1}, {"central_meridian", lon0}, {"scale_factor", 1}}};
        }
    } else if (mapping == "polar_stereographic") {
        out = {"Polar_Stereographic",
               {{"latitude_of_origin", parallels ? sp1 : lat0},
                {"central_meridian", p.Get("straight_vertical_longitude_from_pole", lon0)},
                {"scale_factor", p.Get("scale_factor_at_projection_origin", 1)}}};
    } else if (mapping == "mercator") {
        if (parallels) {
            out = {"Mercator_2SP", {{"standard_parallel_1", sp1}, {"central_meridian", lon0}}};
        } else {
            out = {"Mercator_1SP",
                   {{"central_meridian", lon0},
                    {"scale_factor", p.Get("scale_factor_at_projection_origin", 1)}}};
        }
    } else if (mapping == "albers_conical_equal_area") {
        out = {"Albers_Conic_Equal_Area",
               {{"standard_parallel_1", sp1},
                {"standard_parallel_2", sp2},
                {"latitude_of_center", lat0},
                {"longitude_of_center", lon0}}};
    } else if (mapping == "lambert_azimuthal_equal_area") {
        out = {"Lambert_Azimuthal_Equal_Area", {{"latitude_of_center", lat0}, {"longitude_of_center", lon0}}};
    } else if (mapping == "azimuthal_equidistant") {
        out = {"Azimuthal_Equidistant", {{"latitude_of_center", lat0}, {"longitude_of_center", lon0}}};
    } else if (mapping == "stereographic") {
        out = {"Oblique_Stereographic",
               {{"latitude_of_origin", lat0},
                {"central_meridian", lon0},
                {"scale_factor", p.Get("scale_factor_at_projection_origin", 1)}}};
    } else if (mapping == "orthographic") {
        out = {"Orthographic", {{"latitude_of_origin", lat0}, {"central_meridian", lon0}}};
    } else {
        // Leaves out untouched; Build turns this result into an exception.
        return false;
    }
    out.parameters.push_back({"false_easting", p.Get("false_easting", 0)});
    out.parameters.push_back({"false_northing", p.Get("false_northing", 0)});
    return true;
}

}  // namespace

// Splits at the commas directly inside the outer brackets. Nested brackets raise the depth and
// quoted text is skipped over, so A["x,y",B[1,2],3] gives "x,y" with its quotes, then B[1,2], then
// 3.
std::vector<std::string> GridMappingWkt::Children(const std::string& wkt) {
    std::vector<std::string> parts;
    const size_t open = wkt.find_first_of("[(");
    if (open == std::string::npos) return parts;
    int depth = 0;
    bool quoted = false;
    std::string current;
    for (size_t i = open + 1; i < wkt.size(); ++i) {
        const char c = wkt[i];
        if (c == '"') quoted = !quoted;
        if (!quoted) {
            if (c == '[' || c == '(') ++depth;
            if (c == ']' || c == ')') {
                // At depth 0 this is the outer node's own closing bracket; text after it is
                // ignored.
                if (depth == 0) {
                    parts.push_back(current);
                    return parts;
                }
                --depth;
            }
            if (c == ',' && depth == 0) {
                parts.push_back(current);
                current.clear();
                continue;
            }
        }
        current += c;
    }
    return {};  // unbalanced
}

GridMappingWkt::Texts GridMappingWkt::Build(const NcSchema& schema, const DsgLayout& layout,
                                            const std::string& fileText) {
    Texts out;
    if (layout.gridMappingVar < 0) return out;
    const NcVariableInfo& gm = schema.vars[static_cast<size_t>(layout.gridMappingVar)];
    const Params p(gm);
    std::string text = gm.AttText("crs_wkt");
    if (text.empty()) text = gm.AttText("spatial_ref");
    if (!text.empty()) {
        std::string horizontal = text;
        const std::string key = Keyword(text);
        if (key == "compd_cs" || key == "compoundcrs") {
            const std::vector<std::string> parts = Children(text);
            // The parts are the name, the horizontal and the vertical system. With fewer than
            // three the whole text stays the horizontal one.
            if (parts.size() >= 3) {
                horizontal = parts[1];
                out.vertical = parts[2];
            }
        }
        if (layout.geographic && (Keyword(horizontal) == "projcs" || Keyword(horizontal) == "projcrs")) {
            // Longitudes and latitudes are in the projected system's geographic base.
            for (const std::string& child : Children(horizontal)) {
                const std::string k = Keyword(child);
                if (k == "geogcs" || k == "basegeogcrs" || k == "geogcrs") {
                    // The loop runs over a list of its own, so replacing horizontal does not
                    // disturb child. If no child matches, the projected text stays.
                    horizontal = child;
                    break;
                }
            }
        }
        out.horizontal = horizontal;
        return out;
    }
    const std::string mapping = ToLower(gm.AttText("grid_mapping_name"));
    const std::string geogcs = GeogcsOf(p, true);
    // Has to come before ProjectionOf, which does not know latitude_longitude and would lead to
    // the exception.
    if (layout.geographic || mapping == "latitude_longitude") {
        out.horizontal = geogcs;
        return out;
    }
    Projection proj;
    if (!ProjectionOf(mapping, p, proj)) {
        throw VornDSG::Exception(fileText, "grid mapping \"" + gm.AttText("grid_mapping_name") +
                                               "\" of variable " + gm.name +
                                               " has no WKT text and is not supported");
    }
    std::string wkt = "PROJCS[\"unknown\"," + geogcs + ",PROJECTION[\"" + proj.name + "\"]";
    for (const auto& [name, value] : proj.parameters)
        wkt += ",PARAMETER[\"" + name + "\"," + Num(value) + "]";
    // The unit comes from the x variable, so a projected layout must have a valid xVar here.
    wkt += "," + LinearUnit(schema.vars[static_cast<size_t>(layout.xVar)].AttText("units")) + "]";
    out.horizontal = wkt;
    return out;
}

}  // namespace VornNetCDFDSG
