#pragma once
// The gridded NetCDF files the raster benchmarks run on, written with NetCDF-C.

#include <cstddef>
#include <string>

namespace bench {

// Stops the benchmark with the NetCDF-C error text when status is an error.
void CheckNetCDF(int status, const char* what);

// float temp(time, lat, lon) on a 0.25 degree grid, one day per time step, in the 64-bit offset format; lat
// runs south to north unless northFirst. A file already there with at least the data's size is kept.
void WriteGrid(const std::string& path, std::size_t times, std::size_t lat, std::size_t lon,
               bool northFirst = false);

}  // namespace bench
