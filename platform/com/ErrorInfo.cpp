/*
 * Stores the error details under the object's lock and keeps one current error object per thread.
 * A caller creates an object, fills it through the setters and passes its IErrorInfo to
 * SetErrorInfo; GetErrorInfo on the same thread then takes it out of the slot. Text is copied both
 * ways, so no caller shares the object's strings.
 */
#include "platform/com/ErrorInfo.h"

#include <new>

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"

HRESULT ErrorInfo::Copy(const std::u16string& text, BSTR* out) const {
    if (out == nullptr) return E_POINTER;
    *out = SysAllocString(std::u16string_view(text));
    // Empty text still gives a non-null BSTR, so null here means that the allocation failed.
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT ErrorInfo::GetGUID(GUID* guid) {
    if (guid == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> g(lock_);
    *guid = guid_;
    return S_OK;
}

HRESULT ErrorInfo::GetSource(BSTR* source) {
    std::lock_guard<std::mutex> g(lock_);
    return Copy(source_, source);
}

HRESULT ErrorInfo::GetDescription(BSTR* description) {
    std::lock_guard<std::mutex> g(lock_);
    return Copy(description_, description);
}

HRESULT ErrorInfo::GetHelpFile(BSTR* helpFile) {
    std::lock_guard<std::mutex> g(lock_);
    return Copy(helpFile_, helpFile);
}

HRESULT ErrorInfo::GetHelpContext(DWORD* helpContext) {
    if (helpContext == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> g(lock_);
    *helpContext = helpContext_;
    return S_OK;
}

HRESULT ErrorInfo::SetGUID(REFGUID guid) {
    std::lock_guard<std::mutex> g(lock_);
    guid_ = guid;
    return S_OK;
}

namespace {
// Null text is stored as empty. Running out of memory becomes a result code, so that the exception
// does not leave the interface method.
HRESULT Assign(std::u16string& field, LPCOLESTR text) {
    try {
        field = text ? text : u"";
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Holds one reference on the thread's current error object, released when it is replaced or the
// thread ends.
thread_local ComPtr<IErrorInfo> threadError;
}  // namespace

HRESULT ErrorInfo::SetSource(LPCOLESTR source) {
    std::lock_guard<std::mutex> g(lock_);
    return Assign(source_, source);
}

HRESULT ErrorInfo::SetDescription(LPCOLESTR description) {
    std::lock_guard<std::mutex> g(lock_);
    return Assign(description_, description);
}

HRESULT ErrorInfo::SetHelpFile(LPCOLESTR helpFile) {
    std::lock_guard<std::mutex> g(lock_);
    return Assign(helpFile_, helpFile);
}

HRESULT ErrorInfo::SetHelpContext(DWORD helpContext) {
    std::lock_guard<std::mutex> g(lock_);
    helpContext_ = helpContext;
    return S_OK;
}

HRESULT CreateErrorInfo(ICreateErrorInfo** created) {
    if (created == nullptr) return E_POINTER;
    *created = nullptr;
    ErrorInfo* info = new (std::nothrow) ErrorInfo();
    if (info == nullptr) return E_OUTOFMEMORY;
    *created = info;  // the count of 1 goes to the caller
    return S_OK;
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info) {
    if (reserved != 0) return E_INVALIDARG;
    // The temporary takes its own reference before the old object is released, so setting the
    // object that is already current is fine; the caller keeps its reference.
    threadError = ComPtr<IErrorInfo>(info);
    return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (reserved != 0) return E_INVALIDARG;
    if (!threadError) return S_FALSE;
    *info = threadError.Detach();
    return S_OK;
}
