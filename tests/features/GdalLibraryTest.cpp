#include "platform/features/GdalLibrary.h"

#include <gdal.h>
#include <gtest/gtest.h>

// The workspaces of feature classes and tables are GDAL's own drivers; a GDAL built without one of them
// would make those outputs fail at run time, so the build's GDAL is checked here.
TEST(GdalLibrary, HasTheDriversOfEveryWorkspaceKind) {
    features::EnsureGdalDrivers();
    for (const char* name : {"GPKG", "OpenFileGDB", "ESRI Shapefile", "Memory", "netCDF", "PNG", "GTiff"})
        EXPECT_NE(GDALGetDriverByName(name), nullptr) << name;
}
