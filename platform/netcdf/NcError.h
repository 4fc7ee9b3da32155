#pragma once
// The failure of a NetCDF step inside the data source: a text that names what failed, and the result code the
// interface operation returns for it. Thrown inside, caught at every interface boundary (NetCDFBoundary).

#include <stdexcept>
#include <string>

#include "platform/com/Types.h"

class NcError : public std::runtime_error {
  public:
    NcError(HRESULT result, const std::string& text) : std::runtime_error(text), result_(result) {}
    // A NetCDF-C status, with the library's own text appended to `what`.
    static NcError FromStatus(int status, const std::string& what);
    // An argument from outside that is wrong (unknown name, index out of range).
    static NcError InvalidArgument(const std::string& text) { return NcError(E_INVALIDARG, text); }

    HRESULT Result() const { return result_; }

  private:
    HRESULT result_;
};
