/*
 * Writes a synthetic NetCDF grid one time step at a time, so memory holds a single lat by lon
 * slice however many steps are asked for. Dimensions, variables and attributes are defined first,
 * then the two axes are filled, then each step's time value and slice. Every NetCDF-C status
 * passes through CheckNetCDF, which ends the process at the first error.
 */
#include "bench/common/GridFile.h"

#include <netcdf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace bench {

void CheckNetCDF(int status, const char* what) {
    if (status != NC_NOERR) {
        std::fprintf(stderr, "%s: %s\n", what, nc_strerror(status));
        std::exit(1);
    }
}

void WriteGrid(const std::string& path, std::size_t times, std::size_t kLat, std::size_t kLon,
               bool northFirst) {
    // The product counts the temp values alone: 10 steps of 720 x 1440 give 41,472,000 bytes. Only
    // the size is compared, so each shape and orientation needs a path of its own.
    if (std::filesystem::exists(path) &&
        std::filesystem::file_size(path) >= times * kLat * kLon * sizeof(float))
        return;
    std::printf("writing %s (%zu time steps)...\n", path.c_str(), times);
    int ncid = -1, dims[3], lat = -1, lon = -1, time = -1, temp = -1;
    CheckNetCDF(nc_create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &ncid), "create");
    CheckNetCDF(nc_def_dim(ncid, "time", NC_UNLIMITED, &dims[0]), "time");
    CheckNetCDF(nc_def_dim(ncid, "lat", kLat, &dims[1]), "lat");
    CheckNetCDF(nc_def_dim(ncid, "lon", kLon, &dims[2]), "lon");
    CheckNetCDF(nc_def_var(ncid, "time", NC_DOUBLE, 1, &dims[0], &time), "time var");
    CheckNetCDF(nc_def_var(ncid, "lat", NC_DOUBLE, 1, &dims[1], &lat), "lat var");
    CheckNetCDF(nc_def_var(ncid, "lon", NC_DOUBLE, 1, &dims[2], &lon), "lon var");
    CheckNetCDF(nc_def_var(ncid, "temp", NC_FLOAT, 3, dims, &temp), "temp var");
    CheckNetCDF(nc_put_att_text(ncid, time, "units", 20, "days since 2000-01-01"), "units");
    CheckNetCDF(nc_put_att_text(ncid, lat, "units", 13, "degrees_north"), "units");
    CheckNetCDF(nc_put_att_text(ncid, lon, "units", 12, "degrees_east"), "units");
    CheckNetCDF(nc_enddef(ncid), "enddef");
    // Sized for the longer axis because lat and lon share it; each write takes just its
    // dimension's length.
    std::vector<double> axis(std::max(kLat, kLon));
    for (std::size_t i = 0; i < kLat; ++i)
        axis[i] = (northFirst ? 89.875 : -89.875) + (northFirst ? -0.25 : 0.25) * static_cast<double>(i);
    CheckNetCDF(nc_put_var_double(ncid, lat, axis.data()), "lat values");
    for (std::size_t i = 0; i < kLon; ++i) axis[i] = -179.875 + 0.25 * static_cast<double>(i);
    CheckNetCDF(nc_put_var_double(ncid, lon, axis.data()), "lon values");
    std::vector<float> slice(kLat * kLon);
    for (std::size_t t = 0; t < times; ++t) {
        // Step 2, cell 1234 holds 2 + 0.234 = 2.234.
        for (std::size_t i = 0; i < slice.size(); ++i)
            slice[i] = static_cast<float>(t) + static_cast<float>(i % 1000) / 1000.f;
        // The one-dimensional time variable uses only the first entry of each array; writing at
        // index t extends the unlimited dimension.
        const std::size_t start[3] = {t, 0, 0}, count[3] = {1, kLat, kLon};
        const double day = static_cast<double>(t);
        CheckNetCDF(nc_put_vara_double(ncid, time, start, count, &day), "time value");
        CheckNetCDF(nc_put_vara_float(ncid, temp, start, count, slice.data()), "slice");
    }
    CheckNetCDF(nc_close(ncid), "close");
}

}  // namespace bench
