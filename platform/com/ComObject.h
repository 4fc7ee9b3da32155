#pragma once
// Base of the platform's component classes: an atomic reference count that starts at 1, and a QueryInterface
// that answers IUnknown and each listed interface (with the interfaces it derives from, named by
// `base_interface`).
//
//   class StringValue final : public ComObject<StringValue, IGPString, IGPValue> { ... };
//   An interface that extends another declares `using base_interface = IGPFunction;`.

#include <atomic>
#include <type_traits>
#include <utility>

#include "platform/com/IUnknown.h"

namespace comdetail {
template <class I>
concept HasBaseInterface = requires {
    typename I::base_interface;
};

// Finds riid in I or the interfaces I extends; returns the pointer converted along I's own line.
template <class I, class Object>
void* FindInChain(Object* self, REFIID riid) {
    if (IsEqualGUID(riid, I::iid)) return static_cast<I*>(self);
    if constexpr (HasBaseInterface<I>) {
        if constexpr (!std::is_same_v<typename I::base_interface, IUnknown>) {
            if (void* p = FindInChain<typename I::base_interface>(static_cast<I*>(self), riid)) return p;
        }
    }
    return nullptr;
}
}  // namespace comdetail

template <class Derived, class First, class... Rest>
class ComObject : public First, public Rest... {
  public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        void* found = nullptr;
        if (IsEqualGUID(riid, IID_IUnknown)) {
            found = static_cast<IUnknown*>(static_cast<First*>(this));
        } else {
            found = comdetail::FindInChain<First>(this, riid);
            ((found = found ? found : comdetail::FindInChain<Rest>(this, riid)), ...);
        }
        if (found == nullptr) return E_NOINTERFACE;
        AddRef();
        *object = found;
        return S_OK;
    }
    ULONG AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override {
        const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete static_cast<Derived*>(this);
        return left;
    }

    // A new object with its reference count at 1, owned by the caller.
    template <class... Args>
    static Derived* Create(Args&&... args) {
        return new Derived(std::forward<Args>(args)...);
    }

  protected:
    ComObject() = default;
    virtual ~ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

  private:
    std::atomic<ULONG> refs_{1};
};
