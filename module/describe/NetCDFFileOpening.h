#pragma once
// Opening the input of the description, read-only. Every open goes through here and through ncio's checks
// first (ncio::NcOpen: the classic header, the memo of failed opens). The file returned holds ncio's NetCDF
// lock until it is released, so it is released on the thread that opened it.

#include <memory>
#include <netcdf>
#include <string>

// The open file, or null with the reason (one line, UTF-8) in `error`.
std::shared_ptr<netCDF::NcFile> OpenNetCDFFile(const std::string& path, std::string& error);
