#pragma once
// The component base at the head of every tool object: its own unknown (reference count, interface lookup,
// class name and identifier, final-release hook) and the controlling unknown that the tool's other faces
// forward to (the outer object when the tool is aggregated, else the tool itself).

#include <atomic>

#include "platform/com/IUnknown.h"

namespace vorn {

// The table of the object's own unknown, in slot order after the IUnknown operations.
struct IVORNInternalUnknown : IUnknown {
    virtual const OLECHAR* ClassName() const = 0;
    virtual ~IVORNInternalUnknown() = default;
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
    virtual void FinalRelease() = 0;
};

// Asked by the interface lookup whether the object gives error information; no tool does.
struct UnknownErrorBase {
    virtual int SupportsErrorInfo() const { return 0; }
    virtual int InterfaceSupportsErrorInfo(REFIID) const { return 0; }

  protected:
    ~UnknownErrorBase() = default;
};

class Unknown : public IVORNInternalUnknown, public UnknownErrorBase {
  public:
    // Raises ModuleLockCount; the destructor lowers it again, also when a later constructor step throws.
    explicit Unknown(IUnknown* outer);
    ~Unknown() override;
    Unknown(const Unknown&) = delete;
    Unknown& operator=(const Unknown&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) final;
    ULONG AddRef() final;
    ULONG Release() final;
    const OLECHAR* ClassName() const override;
    HRESULT GetClassID(CLSID* clsid) override;
    void FinalRelease() override {}

    // IUnknown (the own unknown), IClassID (a new companion per query); every other interface is refused.
    HRESULT InternalQueryInterface(REFIID riid, void** object);

    IUnknown* ControllingUnknown() const { return controlling_; }
    IUnknown* OwnUnknown() { return static_cast<IVORNInternalUnknown*>(this); }

  protected:
    // The interface lookup of the own unknown's QueryInterface; tools put theirs in place.
    virtual HRESULT LookupInterface(REFIID riid, void** object) {
        return InternalQueryInterface(riid, object);
    }

  private:
    IUnknown* controlling_;
    std::atomic<ULONG> refs_{1};
};

}  // namespace vorn
