#include "module/describe/NetCDFFileOpening.h"

#include "platform/ncio/NcLock.h"
#include "platform/ncio/NcOpen.h"
#include "platform/ncio/NetCDFOpenMemo.h"

namespace {
std::string FirstLine(const char* text) {
    std::string line = text ? text : "";
    line = line.substr(0, line.find('\n'));
    return line.empty() ? "unknown failure" : line;
}

// A netcdf-cxx4 file that holds the NetCDF lock from before its open to after its close, so that every call
// made on it while the description reads is serialised with the rest of the process.
struct LockedFile {
    explicit LockedFile(const std::string& path) : file(path, netCDF::NcFile::read) {}
    ncio::NcLock lock;
    netCDF::NcFile file;
};
}  // namespace

std::shared_ptr<netCDF::NcFile> OpenNetCDFFile(const std::string& path, std::string& error) {
    error.clear();
    try {
        // ncio's open applies the checks that keep a damaged file away from NetCDF-C; netcdf-cxx4 opens the
        // file again only once NetCDF-C has opened it.
        ncio::NcOpen(ncio::NcSource(path)).Close();
    } catch (const ncio::NcOpenError& e) {
        error = e.Reason();
        return nullptr;
    }
    try {
        auto locked = std::make_shared<LockedFile>(path);
        if (!locked->file.isNull()) return std::shared_ptr<netCDF::NcFile>(locked, &locked->file);
        error = "the file did not open";
    } catch (const std::exception& e) {
        error = FirstLine(e.what());
    }
    ncio::NetCDFOpenMemo::RecordFailure(path, error);
    return nullptr;
}
