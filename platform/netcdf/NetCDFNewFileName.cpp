/*
 * Gives out the stored path as a string or as a VARIANT, and opens by creating a workspace object
 * and setting it up with that same VARIANT.
 */
#include "platform/netcdf/NetCDFNewFileName.h"

#include "platform/com/ComPtr.h"
#include "platform/netcdf/INetCDFWorkspaceFactory.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

HRESULT NetCDFNewFileName::GetPathName(BSTR* path) {
    if (path == nullptr) return E_POINTER;
    *path = BString::FromUtf8(path_).Detach();
    return S_OK;
}

HRESULT NetCDFNewFileName::GetConnectionProperties(VARIANT* properties) {
    if (properties == nullptr) return E_POINTER;
    VariantInit(properties);
    properties->bstrVal = BString::FromUtf8(path_).Detach();
    // The type is set last, so the VARIANT stays empty until it holds the string.
    properties->vt = VT_BSTR;
    return S_OK;
}

HRESULT NetCDFNewFileName::Open(IUnknown** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    ComPtr<IWorkspaceSetup> setup;
    HRESULT hr = AfCreateInstance(CLSID_NetCDFWorkspaceObject, setup.Put());
    if (FAILED(hr)) return hr;
    VARIANT properties;
    GetConnectionProperties(&properties);
    hr = setup->SetConnectionProperties(properties);
    // Cleared before the result is tested, so the string is freed on failure too.
    VariantClear(&properties);
    if (FAILED(hr)) return hr;
    *object = setup.Detach();
    return S_OK;
}

HRESULT NetCDFNewFileName::GetNameString(BSTR* text) {
    return GetPathName(text);
}
