/*
 * Answers requests for IUnknown and IClassFactory with one counted pointer, deletes the factory
 * when its last reference goes, and turns LockServer calls into changes of the module's lock
 * count.
 */
#include "module/host/ClassFactory.h"

namespace vorn {

HRESULT ClassFactoryBase::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IClassFactory)) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ClassFactoryBase::AddRef() {
    return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG ClassFactoryBase::Release() {
    // fetch_sub returns the old value, hence the minus 1. The acquire-release order makes other
    // threads' earlier use of the object complete before the delete.
    const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

HRESULT ClassFactoryBase::LockServer(BOOL lock) {
    if (lock != 0) {
        ModuleLockCount::Increment();
    } else {
        ModuleLockCount::Decrement();
    }
    return S_OK;
}

}  // namespace vorn
