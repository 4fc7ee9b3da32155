#pragma once
// A spatial reference as the attributes of a CF grid-mapping variable: the name of the mapping, its numeric
// parameters (a standard parallel pair has two values) and the WKT of the whole system.

#include <string>
#include <utility>
#include <vector>

class OGRSpatialReference;

namespace features {

struct RasterInputGridMapping {
    // "latitude_longitude", "transverse_mercator", ...; empty when the projection has no CF name, in which
    // case only the WKT and the ellipsoid are written.
    std::string name;
    std::vector<std::pair<std::string, std::vector<double>>> parameters;
    std::string wkt;
    bool geographic = false;
    // The unit of the projected coordinates as CF units ("m", "km", "ft"), empty for a geographic system.
    std::string linearUnits;

    static RasterInputGridMapping From(const OGRSpatialReference& reference);
};

}  // namespace features
