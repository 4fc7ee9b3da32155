#pragma once
// Opening the input of the description, read-only. Every open goes through here: a classic-format header is
// checked before NetCDF-C reads it (a damaged one makes NetCDF-C overrun buffers), and a file that failed to
// open once in this process is not opened again (NetCDF-C with HDF5 can crash on the second try of a damaged
// NetCDF-4 file).

#include <memory>
#include <netcdf>
#include <string>

// The open file, or null with the reason (one line, UTF-8) in `error`.
std::shared_ptr<netCDF::NcFile> OpenNetCDFFile(const std::string& path, std::string& error);
