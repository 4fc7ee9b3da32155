#pragma once
// The coordinate system of a gridded variable as WKT: the "crs_wkt" or "spatial_ref" text of its grid mapping
// variable, else one written from the grid mapping's CF parameters (latitude_longitude, transverse_mercator,
// lambert_conformal_conic, polar_stereographic, albers_conical_equal_area, mercator,
// lambert_azimuthal_equal_area), else WGS 84 geographic when x and y are longitude and latitude. Empty when
// none of these applies.

#include <string>

#include "platform/netcdf/NcFile.h"

class SpatialReferenceText {
  public:
    static std::string ForVariable(const NcFile& file, const NcFile::Variable& var, int xDim, int yDim);
    // The coordinate system of points whose x and y are variables: the grid mapping of `var` (a variable
    // of the points), else WGS 84 when x and y are longitude and latitude (units in degrees or the standard
    // names).
    static std::string ForPoints(const NcFile& file, const NcFile::Variable& var, const NcFile::Variable& x,
                                 const NcFile::Variable& y);
};
