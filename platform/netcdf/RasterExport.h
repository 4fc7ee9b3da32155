#pragma once
// Writes rasters and raster catalogs as CF-1.8 NetCDF-4 files: one variable over the catalog's dimensions
// (when a catalog), the band dimension (when several bands or a band name is given), y and x; x and y
// coordinates at cell centres, y in the order the raster stores its rows; a grid-mapping variable; the
// no-data value as _FillValue; chunks of whole rows, a run of the raster's blocks high, deflated at the level
// given. Cells are read and written a chunk at a time, the next chunk read while the current one is written.

#include <string>
#include <vector>

#include "platform/features/RasterCatalogInput.h"
#include "platform/features/RasterInput.h"
#include "platform/netcdf/ExportProgress.h"

struct RasterExportNames {
    std::string variable;
    std::string units;
    std::string x;
    std::string y;
    std::string band;
};

// A variable or dimension written from a field of the input.
struct ExportColumn {
    std::string field;
    std::string name;
    std::string units;
};

namespace RasterExport {

void Write(const features::RasterInput& raster, const RasterExportNames& names, int level,
           ITrackCancel* trackCancel, IGPMessages* messages, const std::string& target);

// The fields of dimensions are looked up in the catalog by exact name first, then without regard to case.
void WriteCatalog(const features::RasterCatalogInput& catalog, const RasterExportNames& names,
                  const std::vector<ExportColumn>& dimensions, int level, ITrackCancel* trackCancel,
                  IGPMessages* messages, const std::string& target);

}  // namespace RasterExport
