/*
 * Keeps the object's own reference count, which starts at one, and deletes the object when the
 * last reference goes. Queries pass through the virtual LookupInterface, whose default is
 * InternalQueryInterface.
 */
#include "module/toolkit/Unknown.h"

#include <new>

#include "module/toolkit/ClassIDImpl.h"
#include "module/toolkit/ModuleLockCount.h"
#include "platform/com/ComIds.h"

namespace vorn {

// The outer object is stored without AddRef, as aggregation requires: a counted reference would
// form a cycle that keeps both alive.
Unknown::Unknown(IUnknown* outer) : controlling_(outer != nullptr ? outer : OwnUnknown()) {
    ModuleLockCount::Increment();
}

Unknown::~Unknown() {
    ModuleLockCount::Decrement();
}

HRESULT Unknown::QueryInterface(REFIID riid, void** object) {
    return LookupInterface(riid, object);
}

ULONG Unknown::AddRef() {
    return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG Unknown::Release() {
    // The result is taken from the subtraction and not read again, since another thread may delete
    // the object once this reference is gone.
    const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        // Called before the destructor starts, while overrides in derived classes can still be
        // reached.
        FinalRelease();
        delete this;
    }
    return left;
}

const OLECHAR* Unknown::ClassName() const {
    return u"Unknown";
}

HRESULT Unknown::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = GUID_NULL;
    return E_NOTIMPL;
}

HRESULT Unknown::InternalQueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (IsEqualGUID(riid, IID_IUnknown)) {
        *object = OwnUnknown();
        AddRef();
        return S_OK;
    }
    if (IsEqualGUID(riid, IID_ISupportErrorInfo)) {
        if (SupportsErrorInfo() == 0) return E_NOINTERFACE;
    }
    if (IsEqualGUID(riid, IID_IClassID)) {
        auto* companion = new (std::nothrow) ClassIDImpl(this);
        if (companion == nullptr) return E_OUTOFMEMORY;
        *object = static_cast<IClassID*>(companion);
        return S_OK;
    }
    return E_NOINTERFACE;
}

}  // namespace vorn
