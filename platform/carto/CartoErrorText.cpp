/*
 * Attaches a reason to a failure on a best-effort basis: the caller's result comes back unchanged
 * even when no error object can be created.
 */
#include "platform/carto/CartoErrorText.h"

#include "platform/com/ComPtr.h"
#include "platform/com/IErrorInfo.h"

HRESULT FailWithText(HRESULT result, const char16_t* text) {
    ComPtr<ICreateErrorInfo> create;
    if (SUCCEEDED(CreateErrorInfo(create.Put()))) {
        create->SetSource(u"Map");
        create->SetDescription(text);
        SetErrorInfo(0, ComPtr<IErrorInfo>::QueryFrom(create).Get());
    }
    return result;
}
