#pragma once
// The failure of a NetCDF step inside the data source: a text that names what failed, and the result code the
// interface operation returns for it. Thrown inside, caught at every interface boundary (NetCDFBoundary).

#include <stdexcept>
#include <string>

#include "platform/com/Types.h"
#include "platform/ncio/NcStatusError.h"

class NcError : public std::runtime_error {
  public:
    NcError(HRESULT result, const std::string& text) : std::runtime_error(text), result_(result) {}
    // A failed NetCDF-C call (see ncio::CheckStatus).
    explicit NcError(const ncio::NcStatusError& failure)
        : std::runtime_error(failure.what()), result_(failure.Result()) {}
    // An argument from outside that is wrong (unknown name, index out of range).
    static NcError InvalidArgument(const std::string& text) { return NcError(E_INVALIDARG, text); }

    HRESULT Result() const { return result_; }

  private:
    HRESULT result_;
};
