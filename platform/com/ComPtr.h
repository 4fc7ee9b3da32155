#pragma once
// Smart pointer that holds one reference on a component object and releases it at the end of its scope.

#include <utility>

#include "platform/com/IUnknown.h"

template <class T>
class ComPtr {
  public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference on p.
    explicit ComPtr(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    // A typed query of another pointer; null when the object does not give T.
    template <class U>
    static ComPtr QueryFrom(U* from) {
        ComPtr r;
        if (from) from->QueryInterface(T::iid, reinterpret_cast<void**>(r.Put()));
        return r;
    }
    template <class U>
    static ComPtr QueryFrom(const ComPtr<U>& from) {
        return QueryFrom(from.Get());
    }
    // Adopts a reference the caller already owns.
    static ComPtr Attach(T* p) {
        ComPtr r;
        r.p_ = p;
        return r;
    }
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& o) {
        ComPtr copy(o);
        Swap(copy);
        return *this;
    }
    ComPtr& operator=(ComPtr&& o) noexcept {
        ComPtr moved(std::move(o));
        Swap(moved);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Releases the current object and returns the address for an out-parameter.
    T** Put() {
        Reset();
        return &p_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }
    // Gives up ownership without releasing.
    T* Detach() { return std::exchange(p_, nullptr); }
    // Hands out a new reference through an out-parameter (E_POINTER when out is null).
    HRESULT CopyTo(T** out) const {
        if (out == nullptr) return E_POINTER;
        *out = p_;
        if (p_) p_->AddRef();
        return S_OK;
    }
    template <class U>
    HRESULT As(ComPtr<U>* out) const {
        if (p_ == nullptr) return E_POINTER;
        return p_->QueryInterface(U::iid, reinterpret_cast<void**>(out->Put()));
    }
    void Reset() {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    void Swap(ComPtr& o) noexcept { std::swap(p_, o.p_); }

  private:
    T* p_ = nullptr;
};
