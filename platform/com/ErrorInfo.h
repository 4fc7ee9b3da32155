/*
 * Declares one object with two faces: ICreateErrorInfo writes the fields and IErrorInfo reads
 * them, and QueryInterface leads from one to the other. Both work on the same fields under one
 * mutex.
 */
#pragma once
// The error object handed out by CreateErrorInfo.

#include <mutex>
#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/IErrorInfo.h"

class ErrorInfo final : public ComObject<ErrorInfo, IErrorInfo, ICreateErrorInfo> {
  public:
    HRESULT GetGUID(GUID* guid) override;
    HRESULT GetSource(BSTR* source) override;
    HRESULT GetDescription(BSTR* description) override;
    HRESULT GetHelpFile(BSTR* helpFile) override;
    HRESULT GetHelpContext(DWORD* helpContext) override;

    HRESULT SetGUID(REFGUID guid) override;
    HRESULT SetSource(LPCOLESTR source) override;
    HRESULT SetDescription(LPCOLESTR description) override;
    HRESULT SetHelpFile(LPCOLESTR helpFile) override;
    HRESULT SetHelpContext(DWORD helpContext) override;

  private:
    // Takes no lock itself: the getters call it with lock_ held, and locking this non-recursive
    // mutex again would be an error.
    HRESULT Copy(const std::u16string& text, BSTR* out) const;

    mutable std::mutex lock_;  // the object may be passed between threads
    GUID guid_ = GUID_NULL;
    std::u16string source_, description_, helpFile_;
    DWORD helpContext_ = 0;
};
