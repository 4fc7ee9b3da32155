/*
 * Turns an OGR spatial reference into the name, numeric parameters and WKT of a CF grid mapping.
 * From drives it: the WKT is taken for any reference, then a projected one is looked up by its
 * WKT1 projection name in a fixed table whose rows say which WKT1 parameters fill which CF
 * attribute. The ellipsoid and prime meridian are appended last, whether or not the lookup found a
 * row. The result holds its own strings and numbers, so it does not depend on the reference
 * afterwards.
 */
#include "platform/features/RasterInputGridMapping.h"

#include <cpl_conv.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <cstring>

namespace features {
namespace {

using Parameters = std::vector<std::pair<std::string, std::vector<double>>>;

// One CF attribute and its source. When wktSecond is set, the attribute gets two values in that
// order, otherwise one.
struct ParameterName {
    const char* cf;
    const char* wkt;  // one WKT1 parameter; a second for the second standard parallel
    const char* wktSecond = nullptr;
};

// The wkt names differ from row to row, but a CF name may recur: both Lambert conformal and both
// Mercator variants share one and differ only in their parameters.
struct ProjectionRow {
    const char* wkt;
    const char* cf;
    std::vector<ParameterName> parameters;
};

// The projections the CF conventions name that rasters commonly come in, with the WKT1 parameters behind
// each CF attribute.
const std::vector<ProjectionRow>& Projections() {
    // Built on the first call and kept for the life of the program. In the one-parallel Lambert
    // row the latitude of origin fills two attributes, because the cone touches the ellipsoid at
    // that latitude, which makes it the standard parallel too.
    static const std::vector<ProjectionRow> rows = {
        {SRS_PT_TRANSVERSE_MERCATOR,
         "transverse_mercator",
         {{"scale_factor_at_central_meridian", SRS_PP_SCALE_FACTOR},
          {"longitude_of_central_meridian", SRS_PP_CENTRAL_MERIDIAN},
          {"latitude_of_projection_origin", SRS_PP_LATITUDE_OF_ORIGIN}}},
        {SRS_PT_LAMBERT_CONFORMAL_CONIC_2SP,
         "lambert_conformal_conic",
         {{"standard_parallel", SRS_PP_STANDARD_PARALLEL_1, SRS_PP_STANDARD_PARALLEL_2},
          {"longitude_of_central_meridian", SRS_PP_CENTRAL_MERIDIAN},
          {"latitude_of_projection_origin", SRS_PP_LATITUDE_OF_ORIGIN}}},
        {SRS_PT_LAMBERT_CONFORMAL_CONIC_1SP,
         "lambert_conformal_conic",
         {{"standard_parallel", SRS_PP_LATITUDE_OF_ORIGIN},
          {"longitude_of_central_meridian", SRS_PP_CENTRAL_MERIDIAN},
          {"latitude_of_projection_origin", SRS_PP_LATITUDE_OF_ORIGIN},
          {"scale_factor_at_projection_origin", SRS_PP_SCALE_FACTOR}}},
        {SRS_PT_ALBERS_CONIC_EQUAL_AREA,
         "albers_conical_equal_area",
         {{"standard_parallel", SRS_PP_STANDARD_PARALLEL_1, SRS_PP_STANDARD_PARALLEL_2},
          {"longitude_of_central_meridian", SRS_PP_LONGITUDE_OF_CENTER},
          {"latitude_of_projection_origin", SRS_PP_LATITUDE_OF_CENTER}}},
        {SRS_PT_MERCATOR_1SP,
         "mercator",
         {{"longitude_of_projection_origin", SRS_PP_CENTRAL_MERIDIAN},
          {"scale_factor_at_projection_origin", SRS_PP_SCALE_FACTOR}}},
        {SRS_PT_MERCATOR_2SP,
         "mercator",
         {{"longitude_of_projection_origin", SRS_PP_CENTRAL_MERIDIAN},
          {"standard_parallel", SRS_PP_STANDARD_PARALLEL_1}}},
        {SRS_PT_POLAR_STEREOGRAPHIC,
         "polar_stereographic",
         {{"straight_vertical_longitude_from_pole", SRS_PP_CENTRAL_MERIDIAN},
          {"standard_parallel", SRS_PP_LATITUDE_OF_ORIGIN},
          {"scale_factor_at_projection_origin", SRS_PP_SCALE_FACTOR}}},
        {SRS_PT_LAMBERT_AZIMUTHAL_EQUAL_AREA,
         "lambert_azimuthal_equal_area",
         {{"longitude_of_projection_origin", SRS_PP_LONGITUDE_OF_CENTER},
          {"latitude_of_projection_origin", SRS_PP_LATITUDE_OF_CENTER}}},
    };
    return rows;
}

// Tries GDAL's default WKT first and WKT2 only when that yields nothing, for systems the default
// form cannot express. The result is empty when both fail.
std::string Wkt(const OGRSpatialReference& reference) {
    char* text = nullptr;
    std::string wkt;
    if (reference.exportToWkt(&text) == OGRERR_NONE && text != nullptr) wkt = text;
    CPLFree(text);
    if (!wkt.empty()) return wkt;
    const char* const options[] = {"FORMAT=WKT2_2018", nullptr};
    if (reference.exportToWkt(&text, options) == OGRERR_NONE && text != nullptr) wkt = text;
    CPLFree(text);
    return wkt;
}

// Matches the unit by its length in metres, not its name, since names vary in spelling. A length
// that matches none of the four falls back to the name GDAL gives.
std::string LinearUnits(const OGRSpatialReference& reference) {
    const char* name = nullptr;
    const double toMetres = reference.GetLinearUnits(&name);
    if (std::fabs(toMetres - 1.0) < 1e-12) return "m";
    if (std::fabs(toMetres - 1000.0) < 1e-9) return "km";
    // The tolerance has to stay this tight: the foot (0.3048 m) and the US survey foot (about
    // 0.3048006 m) differ by only 6e-7.
    if (std::fabs(toMetres - 0.3048) < 1e-12) return "ft";
    if (std::fabs(toMetres - 1200.0 / 3937.0) < 1e-12) return "US_survey_foot";
    return name != nullptr ? name : "";
}

// Fills in the name and projection parameters from the matching table row. Without a PROJECTION
// node or a matching row the mapping is left as it was, so its name stays empty.
void AddProjection(const OGRSpatialReference& reference, RasterInputGridMapping& mapping) {
    const char* projection = reference.GetAttrValue("PROJECTION");
    if (projection == nullptr) return;
    for (const ProjectionRow& row : Projections()) {
        if (!EQUAL(projection, row.wkt)) continue;
        mapping.name = row.cf;
        for (const ParameterName& p : row.parameters) {
            std::vector<double> values{reference.GetNormProjParm(p.wkt, 0.0)};
            if (p.wktSecond != nullptr) values.push_back(reference.GetNormProjParm(p.wktSecond, 0.0));
            mapping.parameters.emplace_back(p.cf, std::move(values));
        }
        // The WKT1 latitude of origin of this projection is the latitude of true scale, which the
        // table writes as the standard parallel. CF also wants the pole itself, so it is derived
        // from the sign: -71 gives -90, and 70 gives 90.
        if (mapping.name == "polar_stereographic") {
            const double origin = reference.GetNormProjParm(SRS_PP_LATITUDE_OF_ORIGIN, 90.0);
            mapping.parameters.push_back({"latitude_of_projection_origin", {origin < 0 ? -90.0 : 90.0}});
        }
        mapping.parameters.push_back(
            {"false_easting", {reference.GetNormProjParm(SRS_PP_FALSE_EASTING, 0.0)}});
        mapping.parameters.push_back(
            {"false_northing", {reference.GetNormProjParm(SRS_PP_FALSE_NORTHING, 0.0)}});
        return;
    }
}

}  // namespace

RasterInputGridMapping RasterInputGridMapping::From(const OGRSpatialReference& reference) {
    RasterInputGridMapping mapping;
    mapping.wkt = Wkt(reference);
    mapping.geographic = reference.IsGeographic() != 0;
    // A reference that is neither geographic nor projected passes through both branches with an
    // empty name and no unit.
    if (mapping.geographic) {
        mapping.name = "latitude_longitude";
    } else if (reference.IsProjected()) {
        AddProjection(reference, mapping);
        mapping.linearUnits = LinearUnits(reference);
    }
    OGRErr error = OGRERR_NONE;
    const double semiMajor = reference.GetSemiMajor(&error);
    // GetSemiMajor returns a default length even when the reference has no ellipsoid, so only the
    // error code tells whether the value is real. Without this check an invented ellipsoid would
    // be written.
    if (error == OGRERR_NONE) {
        mapping.parameters.push_back({"semi_major_axis", {semiMajor}});
        mapping.parameters.push_back({"inverse_flattening", {reference.GetInvFlattening(&error)}});
        mapping.parameters.push_back({"longitude_of_prime_meridian", {reference.GetPrimeMeridian()}});
    }
    return mapping;
}

}  // namespace features
