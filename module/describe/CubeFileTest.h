#pragma once
// Recognises a space time cube file: a root attribute "description" whose text is "Chronotope Survey Cube" or
// "Chronotope Survey Panel Cube" (letter case aside). NetCDF errors pass out as
// netCDF::exceptions::NcException.

#include <netcdf>

bool IsCubeFile(const netCDF::NcFile& file);
