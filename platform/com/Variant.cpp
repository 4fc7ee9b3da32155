/*
 * Manages what a VARIANT owns according to its tag: an array, a text or an interface reference is
 * released on clearing and duplicated on copying, while other values are copied as plain bits. A
 * variant tagged VT_BYREF owns nothing, so both operations leave its target alone.
 */
#include "platform/com/Variant.h"

#include "platform/com/Bstr.h"
#include "platform/com/IUnknown.h"
#include "platform/com/SafeArray.h"

void VariantInit(VARIANT* v) {
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    v->ullVal = 0;
}

HRESULT VariantClear(VARIANT* v) {
    if (v == nullptr) return E_INVALIDARG;
    HRESULT hr = S_OK;
    if ((v->vt & VT_BYREF) == 0) {
        if (v->vt & VT_ARRAY) {
            hr = SafeArrayDestroy(v->parray);
        } else if (v->vt == VT_BSTR) {
            SysFreeString(v->bstrVal);
        } else if (v->vt == VT_UNKNOWN) {
            if (v->punkVal) v->punkVal->Release();
        }
    }
    // The reset happens even when destroying the array failed, so a second clear finds VT_EMPTY
    // and frees nothing twice.
    VariantInit(v);
    return hr;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source) {
    if (dest == nullptr || source == nullptr) return E_INVALIDARG;
    if (dest == source) return S_OK;
    VARIANT copy = *source;
    if ((source->vt & VT_BYREF) == 0) {
        if (source->vt & VT_ARRAY) {
            copy.parray = nullptr;
            if (source->parray) {
                HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
                if (FAILED(hr)) return hr;
            }
        } else if (source->vt == VT_BSTR) {
            if (source->bstrVal) {
                copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
                if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
            }
        } else if (source->vt == VT_UNKNOWN) {
            if (copy.punkVal) copy.punkVal->AddRef();
        }
    }
    // dest is cleared after the copy is complete, so the early returns above leave its old value
    // intact.
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}
