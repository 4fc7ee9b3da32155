/*
 * Failures meet in SetLastError: FromCurrentException picks a result code and text, Fail stores
 * the text and hands the code back. A success clears nothing, so the stored text has meaning only
 * after a failed call.
 */
#include "platform/netcdf/NetCDFBoundary.h"

#include <new>

#include "platform/com/ComPtr.h"
#include "platform/com/IErrorInfo.h"
#include "platform/netcdf/NcError.h"
#include "platform/runtime/UTF8Util.h"

namespace {
thread_local std::string lastError;
}

// The text also becomes the thread's error information, where hosts look for the reason of a failure.
void NetCDFBoundary::SetLastError(std::string text) {
    // Stored first, so the text is kept even when no error object can be created.
    lastError = std::move(text);
    ComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(create.Put()))) return;
    const std::u16string description = UTF8Util::ToUtf16(lastError);
    create->SetSource(u"NetCDF");
    create->SetDescription(description.c_str());
    SetErrorInfo(0, ComPtr<IErrorInfo>::QueryFrom(create).Get());
}

HRESULT NetCDFBoundary::Fail(HRESULT result, std::string text) {
    SetLastError(std::move(text));
    return result;
}

// Must run inside a catch block, since a bare throw with no active exception ends the process.
// NcError is caught before its base std::exception; otherwise its own result code would become
// E_FAIL.
HRESULT NetCDFBoundary::FromCurrentException() {
    try {
        throw;
    } catch (const NcError& e) {
        return Fail(e.Result(), e.what());
    } catch (const std::bad_alloc&) {
        return Fail(E_OUTOFMEMORY, "out of memory");
    } catch (const std::exception& e) {
        return Fail(E_FAIL, e.what());
    } catch (...) {
        return Fail(E_FAIL, "unknown failure");
    }
}

const std::string& LastNetCDFError() {
    return lastError;
}
