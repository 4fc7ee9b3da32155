#pragma once
// SAFEARRAY: a counted array of automation values of one element type, with one or more dimensions.

#include "platform/com/Types.h"

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY {
    std::uint16_t cDims;
    VARTYPE vt;        // element type (VT_I4, VT_R8, VT_BSTR, VT_VARIANT, VT_UNKNOWN, ...)
    ULONG cbElements;  // bytes per element
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND
    rgsabound[8];  // dimension 0 varies slowest, as in the automation convention of the bounds list
};

SAFEARRAY* SafeArrayCreate(VARTYPE vt, std::uint32_t dims, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
// Frees the array and every element it owns (texts, nested variants, interface references).
HRESULT SafeArrayDestroy(SAFEARRAY* array);
HRESULT SafeArrayCopy(const SAFEARRAY* array, SAFEARRAY** copy);
// Dimension numbers are 1-based.
HRESULT SafeArrayGetLBound(const SAFEARRAY* array, std::uint32_t dim, LONG* bound);
HRESULT SafeArrayGetUBound(const SAFEARRAY* array, std::uint32_t dim, LONG* bound);
std::uint32_t SafeArrayGetDim(const SAFEARRAY* array);
// Element access by one index per dimension; every index is checked against its bounds (DISP_E_BADINDEX).
// Get copies out (a new BSTR, a copied VARIANT, an added reference); Put copies in. `value` always points to
// an element of the array's type, for every type alike: a BSTR* for VT_BSTR, an IUnknown** for VT_UNKNOWN, a
// VARIANT* for VT_VARIANT, a LONG* for VT_I4 (unlike the automation platform, which takes texts and
// interfaces directly).
HRESULT SafeArrayGetElement(const SAFEARRAY* array, const LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
ULONG SafeArrayElementCount(const SAFEARRAY* array);
