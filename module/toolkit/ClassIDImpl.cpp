/*
 * Answers class identifier and ProgID queries for an owner object, passing identity questions on
 * to the owner while counting its own references separately.
 */
#include "module/toolkit/ClassIDImpl.h"

#include "module/toolkit/Unknown.h"
#include "platform/com/Bstr.h"
#include "platform/com/ProgId.h"

namespace vorn {

ClassIDImpl::ClassIDImpl(Unknown* owner) : owner_(owner) {
    owner_->AddRef();
}

HRESULT ClassIDImpl::QueryInterface(REFIID riid, void** object) {
    return owner_->QueryInterface(riid, object);
}

ULONG ClassIDImpl::AddRef() {
    return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG ClassIDImpl::Release() {
    const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        Unknown* owner = owner_;
        // The owner is copied to a local first because delete destroys owner_. Its reference is
        // given back last, since that may destroy the owner too.
        delete this;
        owner->Release();
    }
    return left;
}

HRESULT ClassIDImpl::GetClassID(CLSID* clsid) {
    return owner_->GetClassID(clsid);
}

HRESULT ClassIDImpl::GetProgID(BSTR* progId) {
    if (progId == nullptr) return E_POINTER;
    CLSID clsid{};
    if (FAILED(GetClassID(&clsid))) return E_FAIL;
    LPOLESTR text = nullptr;
    const HRESULT hr = ProgIDFromCLSID(clsid, &text);
    if (FAILED(hr)) return hr;
    // ProgIDFromCLSID returns task memory, but the caller is promised a BSTR. Freeing the original
    // before testing the copy covers both outcomes.
    BSTR copy = SysAllocString(text);
    CoTaskMemFree(text);
    if (copy == nullptr) return E_OUTOFMEMORY;
    *progId = copy;
    return S_OK;
}

}  // namespace vorn
