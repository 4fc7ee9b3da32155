#pragma once
// The IClassID companion of a tool object: made anew for every query, it keeps its owner alive until its own
// last release.

#include <atomic>

#include "module/toolkit/IClassID.h"

namespace vorn {

class Unknown;

class ClassIDImpl final : public IClassID {
  public:
    // Takes one reference on the owner's own unknown.
    explicit ClassIDImpl(Unknown* owner);
    ClassIDImpl(const ClassIDImpl&) = delete;
    ClassIDImpl& operator=(const ClassIDImpl&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT GetProgID(BSTR* progId) override;

  private:
    ~ClassIDImpl() = default;

    Unknown* owner_;
    std::atomic<ULONG> refs_{1};
};

}  // namespace vorn
