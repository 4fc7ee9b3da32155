/*
 * Composes the message of a failed NetCDF-C call, with and without the file's name, and maps its
 * status to an HRESULT.
 */
#include "platform/ncio/NcStatusError.h"

namespace ncio {
namespace {
std::string CauseOf(int status, const std::string& what) {
    return what + ": " + nc_strerror(status);
}
}  // namespace

NcStatusError::NcStatusError(int status, const std::string& file, const std::string& what)
    : std::runtime_error(file.empty() ? CauseOf(status, what) : file + ": " + CauseOf(status, what)),
      status_(status),
      file_(file),
      cause_(CauseOf(status, what)) {}

// Exhausted memory keeps a code of its own, so a caller can tell it from a failure of the file.
HRESULT NcStatusError::Result() const {
    return status_ == NC_ENOMEM ? E_OUTOFMEMORY : E_FAIL;
}

}  // namespace ncio
