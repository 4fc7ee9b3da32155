/*
 * Implements typed arrays of one or more dimensions whose elements lie in one zeroed block and are
 * owned by the array. SafeArrayCreate fixes the element type, size and bounds that the other
 * functions rely on. Access by index goes through ElementOffset, while CopyElement and
 * ReleaseElement handle the strings, interface pointers and variants that need more than a byte
 * copy.
 */
#include "platform/com/SafeArray.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/com/Bstr.h"
#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"

namespace {
// A size of 0 marks an unsupported type. SafeArrayCreate refuses those, so the functions working
// on an array it made can count on a real size.
ULONG ElementSize(VARTYPE vt) {
    switch (vt) {
        case VT_I1:
        case VT_UI1:
            return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            return 2;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_R4:
        case VT_ERROR:
            return 4;
        case VT_I8:
        case VT_UI8:
        case VT_R8:
        case VT_DATE:
            return 8;
        case VT_BSTR:
            return sizeof(BSTR);
        case VT_UNKNOWN:
            return sizeof(IUnknown*);
        case VT_VARIANT:
            return sizeof(VARIANT);
        default:
            return 0;
    }
}

// Offset of the element, dimension 0 varying slowest; -1 when an index is out of its bounds.
long long ElementOffset(const SAFEARRAY* a, const LONG* indices) {
    // For bounds of 3 and 4 elements with lower bounds 0 and 1, the indices {2, 3} become 2 and 2,
    // giving 2 * 4 + 2 = 10. The result counts elements, so callers multiply it by cbElements.
    long long offset = 0;
    for (std::uint32_t d = 0; d < a->cDims; ++d) {
        // Widened before subtracting, since an index far from a negative lower bound would
        // overflow 32 bits.
        const long long i = static_cast<long long>(indices[d]) - a->rgsabound[d].lLbound;
        if (i < 0 || i >= static_cast<long long>(a->rgsabound[d].cElements)) return -1;
        offset = offset * a->rgsabound[d].cElements + i;
    }
    return offset;
}

void ReleaseElement(VARTYPE vt, void* p) {
    if (vt == VT_BSTR) {
        SysFreeString(*static_cast<BSTR*>(p));
    } else if (vt == VT_UNKNOWN) {
        if (IUnknown* u = *static_cast<IUnknown**>(p)) u->Release();
    } else if (vt == VT_VARIANT) {
        VariantClear(static_cast<VARIANT*>(p));
    }
    // Leaves null or zero behind, so the slot no longer refers to what was released.
    std::memset(p, 0, ElementSize(vt));
}

// Treats dest as raw memory: whatever it held is overwritten, not released. The copy owns its own
// string or its own reference.
HRESULT CopyElement(VARTYPE vt, void* dest, const void* source) {
    if (vt == VT_BSTR) {
        BSTR s = *static_cast<const BSTR*>(source);
        // Copying by length keeps null characters inside the string; a null string stays null.
        BSTR copy = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
        if (s && !copy) return E_OUTOFMEMORY;
        *static_cast<BSTR*>(dest) = copy;
    } else if (vt == VT_UNKNOWN) {
        IUnknown* u = *static_cast<IUnknown* const*>(source);
        if (u) u->AddRef();
        *static_cast<IUnknown**>(dest) = u;
    } else if (vt == VT_VARIANT) {
        // VariantCopy clears its destination first, so raw memory must be made an empty variant
        // before the call.
        VariantInit(static_cast<VARIANT*>(dest));
        return VariantCopy(static_cast<VARIANT*>(dest), static_cast<const VARIANT*>(source));
    } else {
        std::memcpy(dest, source, ElementSize(vt));
    }
    return S_OK;
}
}  // namespace

ULONG SafeArrayElementCount(const SAFEARRAY* a) {
    if (a == nullptr) return 0;
    unsigned long long n = 1;
    // Cannot overflow for an array from SafeArrayCreate, which limits the product to 32 bits. A
    // dimension without elements makes the count 0.
    for (std::uint32_t d = 0; d < a->cDims; ++d) n *= a->rgsabound[d].cElements;
    return static_cast<ULONG>(n);
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, std::uint32_t dims, const SAFEARRAYBOUND* bounds) {
    const ULONG size = ElementSize(vt);
    if (size == 0 || dims == 0 || dims > 8 || bounds == nullptr) return nullptr;
    unsigned long long count = 1;
    for (std::uint32_t d = 0; d < dims; ++d) {
        count *= bounds[d].cElements;
        // Checked after each factor, so the 64-bit product cannot wrap: 65536 by 65536 gives
        // 4294967296 and is refused.
        if (count > std::numeric_limits<std::uint32_t>::max()) return nullptr;
    }
    auto* a = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
    if (a == nullptr) return nullptr;
    a->cDims = static_cast<std::uint16_t>(dims);
    a->vt = vt;
    a->cbElements = size;
    for (std::uint32_t d = 0; d < dims; ++d) a->rgsabound[d] = bounds[d];
    // Zeroed memory means null strings, null pointers and empty variants, so an array never filled
    // can be destroyed like any other. An empty array still gets room for one element, because
    // calloc may answer null for zero, which would look like a failure.
    a->pvData = std::calloc(count == 0 ? 1 : count, size);
    if (a->pvData == nullptr) {
        std::free(a);
        return nullptr;
    }
    return a;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
    SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* a) {
    if (a == nullptr) return S_OK;
    // Counted while the bounds still exist; the elements must be released before their block is
    // freed.
    const ULONG n = SafeArrayElementCount(a);
    auto* data = static_cast<char*>(a->pvData);
    for (ULONG i = 0; i < n; ++i) ReleaseElement(a->vt, data + static_cast<std::size_t>(i) * a->cbElements);
    std::free(a->pvData);
    std::free(a);
    return S_OK;
}

HRESULT SafeArrayCopy(const SAFEARRAY* a, SAFEARRAY** copy) {
    if (copy == nullptr) return E_POINTER;
    *copy = nullptr;
    if (a == nullptr) return E_INVALIDARG;
    // The new array has the same bounds and starts with no locks, whatever the source has.
    SAFEARRAY* c = SafeArrayCreate(a->vt, a->cDims, a->rgsabound);
    if (c == nullptr) return E_OUTOFMEMORY;
    const ULONG n = SafeArrayElementCount(a);
    for (ULONG i = 0; i < n; ++i) {
        const std::size_t off = static_cast<std::size_t>(i) * a->cbElements;
        HRESULT hr = CopyElement(a->vt, static_cast<char*>(c->pvData) + off,
                                 static_cast<const char*>(a->pvData) + off);
        if (FAILED(hr)) {
            // Elements not reached yet are still zero, so the half-filled copy can go through the
            // normal destruction.
            SafeArrayDestroy(c);
            return hr;
        }
    }
    *copy = c;
    return S_OK;
}

std::uint32_t SafeArrayGetDim(const SAFEARRAY* a) {
    return a ? a->cDims : 0;
}

HRESULT SafeArrayGetLBound(const SAFEARRAY* a, std::uint32_t dim, LONG* bound) {
    if (a == nullptr || bound == nullptr) return E_INVALIDARG;
    // Dimensions are numbered from 1 here, so dimension 1 is rgsabound[0].
    if (dim < 1 || dim > a->cDims) return DISP_E_BADINDEX;
    *bound = a->rgsabound[dim - 1].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* a, std::uint32_t dim, LONG* bound) {
    if (a == nullptr || bound == nullptr) return E_INVALIDARG;
    if (dim < 1 || dim > a->cDims) return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = a->rgsabound[dim - 1];
    *bound = static_cast<LONG>(static_cast<long long>(b.lLbound) + static_cast<long long>(b.cElements) - 1);
    return S_OK;
}

// The caller owns the copy placed in *value and must provide room for one element; earlier
// contents are not released.
HRESULT SafeArrayGetElement(const SAFEARRAY* a, const LONG* indices, void* value) {
    if (a == nullptr || indices == nullptr || value == nullptr) return E_INVALIDARG;
    const long long off = ElementOffset(a, indices);
    if (off < 0) return DISP_E_BADINDEX;
    return CopyElement(a->vt, value, static_cast<const char*>(a->pvData) + off * a->cbElements);
}

// The value points to an element of the array's type, so for strings it is a BSTR* and for
// interfaces an IUnknown**. The array stores its own copy and the caller keeps the original.
HRESULT SafeArrayPutElement(SAFEARRAY* a, const LONG* indices, const void* value) {
    if (a == nullptr || indices == nullptr || value == nullptr) return E_INVALIDARG;
    const long long off = ElementOffset(a, indices);
    if (off < 0) return DISP_E_BADINDEX;
    void* slot = static_cast<char*>(a->pvData) + off * a->cbElements;
    // Copy first, so that a failed copy leaves the old element in place.
    alignas(VARIANT) unsigned char fresh[sizeof(VARIANT)];
    HRESULT hr = CopyElement(a->vt, fresh, value);
    if (FAILED(hr)) return hr;
    ReleaseElement(a->vt, slot);
    // Moves ownership from the buffer into the slot, so the buffer must not be released
    // afterwards.
    std::memcpy(slot, fresh, a->cbElements);
    return S_OK;
}

// Hands out the block itself, not a copy; each successful call is to be paired with
// SafeArrayUnaccessData.
HRESULT SafeArrayAccessData(SAFEARRAY* a, void** data) {
    if (a == nullptr || data == nullptr) return E_INVALIDARG;
    ++a->cLocks;
    *data = a->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* a) {
    // Refusing an unmatched call keeps the unsigned lock count from wrapping below zero.
    if (a == nullptr || a->cLocks == 0) return E_UNEXPECTED;
    --a->cLocks;
    return S_OK;
}
