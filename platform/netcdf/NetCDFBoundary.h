#pragma once
// Runs the body of an interface operation: exceptions become result codes, and the text of a failure is kept
// as the calling thread's last NetCDF error (LastNetCDFError) and as its error information (GetErrorInfo).

#include <string>
#include <utility>

#include "platform/com/Types.h"

namespace NetCDFBoundary {
void SetLastError(std::string text);
HRESULT Fail(HRESULT result, std::string text);
HRESULT FromCurrentException();

template <class Body>
HRESULT Run(Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return FromCurrentException();
    }
}
}  // namespace NetCDFBoundary

// The text of the last failure of a NetCDF data-source operation on this thread (empty when none).
const std::string& LastNetCDFError();
