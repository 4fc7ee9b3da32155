#include "platform/ncio/NcOpen.h"

#include <netcdf.h>

#include "platform/ncio/ClassicHeaderCheck.h"
#include "platform/ncio/NcLock.h"
#include "platform/ncio/NetCDFOpenMemo.h"

namespace ncio {
namespace {
int OpenFlags(NcMode mode) {
    switch (mode) {
        case NcMode::Read:
            break;
    }
    return NC_NOWRITE;
}

NcHandle OpenWithNetCDF(const std::string& text, NcMode mode) {
    NcLock lock;
    int ncid = -1;
    const int status = nc_open(text.c_str(), OpenFlags(mode), &ncid);
    if (status != NC_NOERR) throw NcOpenError(status, text, nc_strerror(status));
    return NcHandle(ncid, text);
}

NcHandle OpenFile(const std::string& path, NcMode mode) {
    if (auto earlier = NetCDFOpenMemo::EarlierFailure(path)) throw NcOpenError(NC_NOERR, path, *earlier);
    if (auto problem = ClassicHeaderCheck::Check(path)) {
        NetCDFOpenMemo::RecordFailure(path, *problem);
        throw NcOpenError(NC_NOERR, path, *problem);
    }
    try {
        return OpenWithNetCDF(path, mode);
    } catch (const NcOpenError& e) {
        NetCDFOpenMemo::RecordFailure(path, e.Reason());
        throw;
    }
}
}  // namespace

NcOpenError::NcOpenError(int status, const std::string& source, const std::string& reason)
    : std::runtime_error(source + ": " + reason), status_(status), reason_(reason) {}

NcHandle NcOpen(const NcSource& source, NcMode mode) {
    if (source.IsUrl()) return OpenWithNetCDF(source.Text(), mode);
    return OpenFile(source.Text(), mode);
}

}  // namespace ncio
