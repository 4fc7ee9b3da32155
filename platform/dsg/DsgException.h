#pragma once
// The one failure of the sampling-geometry reader. Its text names the file (when there is one) and the cause.

#include <stdexcept>
#include <string>

#include "platform/ncio/NcStatusError.h"

namespace VornDSG {

class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string& text);
    // "<file>: <cause>", or the cause alone for an empty path.
    Exception(const std::string& file, const std::string& cause);
    // A failed NetCDF-C call (see ncio::CheckStatus).
    explicit Exception(const ncio::NcStatusError& failure) : std::runtime_error(failure.what()) {}

    // The text, UTF-8.
    std::string ToString() const { return what(); }
};

}  // namespace VornDSG
