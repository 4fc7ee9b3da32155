#pragma once
// The root interface of every component object, and the class factory interface.

#include "platform/com/ComIds.h"
#include "platform/com/Guid.h"
#include "platform/com/Types.h"

// Every interface names its identifier as `iid`, so that typed queries (ComPtr, QueryInterfaceAs) need no
// table.
struct IUnknown {
    static constexpr const IID& iid = IID_IUnknown;
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

  protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    static constexpr const IID& iid = IID_IClassFactory;
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

  protected:
    ~IClassFactory() = default;
};

// Typed QueryInterface: asks `from` for interface I; null `from` gives E_POINTER.
template <class I>
HRESULT QueryInterfaceAs(IUnknown* from, I** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (from == nullptr) return E_POINTER;
    return from->QueryInterface(I::iid, reinterpret_cast<void**>(out));
}
