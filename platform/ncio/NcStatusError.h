#pragma once
// A failed NetCDF-C call: the file, what was being done, and the library's own text for the status. Each area
// turns it into its own error with CheckStatus<Error> (an exception inside; the area's boundary makes the
// HRESULT of Result() from it).

#include <netcdf.h>

#include <stdexcept>
#include <string>

#include "platform/com/Types.h"

namespace ncio {

class NcStatusError : public std::runtime_error {
  public:
    // The text is "<file>: <what>: <nc_strerror(status)>", without the file part when `file` is empty.
    NcStatusError(int status, const std::string& file, const std::string& what);

    int Status() const { return status_; }
    const std::string& File() const { return file_; }
    // "<what>: <nc_strerror(status)>".
    const std::string& Cause() const { return cause_; }
    // E_OUTOFMEMORY for NC_ENOMEM, E_FAIL for every other failure.
    HRESULT Result() const;

  private:
    int status_;
    std::string file_;
    std::string cause_;
};

// Throws Error(NcStatusError(...)) for a status other than NC_NOERR.
template <class Error = NcStatusError>
void CheckStatus(int status, const std::string& file, const std::string& what) {
    if (status != NC_NOERR) throw Error(NcStatusError(status, file, what));
}

}  // namespace ncio
