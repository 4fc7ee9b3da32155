#pragma once
// The IGPFunction2 face of a tool object: its IUnknown operations go to the controlling unknown, so that
// every reference taken through this face counts on the object (or, aggregated, on the outer object).

#include <utility>

#include "platform/com/IUnknown.h"

namespace vorn {

template <class FunctionBase>
class DelegatingFunction : public FunctionBase {
  public:
    template <class... Args>
    explicit DelegatingFunction(IUnknown* controlling, Args&&... args)
        : FunctionBase(std::forward<Args>(args)...), controlling_(controlling) {}

    HRESULT QueryInterface(REFIID riid, void** object) override {
        return controlling_->QueryInterface(riid, object);
    }
    ULONG AddRef() override { return controlling_->AddRef(); }
    ULONG Release() override { return controlling_->Release(); }

  private:
    IUnknown* controlling_;
};

}  // namespace vorn
