#pragma once
// Coordinate systems as WKT from a file's CF grid mapping: its "crs_wkt" or "spatial_ref" text when it has
// one (a compound system split into its horizontal and vertical parts), otherwise built from the grid-mapping
// parameters. Files that name no grid mapping give empty texts.

#include <string>

#include "platform/dsg/DsgLayout.h"
#include "platform/dsg/NcSchema.h"

namespace VornNetCDFDSG {

class GridMappingWkt {
  public:
    struct Texts {
        std::string horizontal;
        std::string vertical;
    };
    // Throws for a projected file whose grid mapping cannot be expressed (an unknown grid_mapping_name and no
    // WKT text), since its coordinates would otherwise be taken for longitudes and latitudes.
    static Texts Build(const NcSchema& schema, const DsgLayout& layout, const std::string& fileText);

    // The top-level parts of a WKT node's brackets ("PROJCS[\"n\",GEOGCS[...],...]" gives "\"n\"",
    // "GEOGCS[...]",
    // ...); empty for a text that is no bracketed node.
    static std::vector<std::string> Children(const std::string& wkt);
};

}  // namespace VornNetCDFDSG
