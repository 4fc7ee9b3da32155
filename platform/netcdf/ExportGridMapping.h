#pragma once
// The CF grid-mapping variable of an export and the coordinate attributes that go with a spatial
// reference.

#include <optional>
#include <string>

#include "platform/features/RasterInputGridMapping.h"
#include "platform/netcdf/NetCDFOutputFile.h"

namespace ExportGridMapping {

// Defines the grid-mapping variable (named `name`) with crs_wkt, spatial_ref, the CF parameters and, when
// given, GDAL's GeoTransform text; returns its id.
int Define(NetCDFOutputFile& file, const std::string& name, const features::RasterInputGridMapping& mapping,
           const std::string& geoTransform);

// standard_name, long_name, units and axis of an x ('X') or y ('Y') coordinate variable.
void DescribeAxis(NetCDFOutputFile& file, int variable, char axis,
                  const std::optional<features::RasterInputGridMapping>& mapping, const std::string& units);

}  // namespace ExportGridMapping
