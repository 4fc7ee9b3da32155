#pragma once
// Reports the class identifier and the registered ProgID of a component object.

#include "platform/com/ComIds.h"
#include "platform/com/IUnknown.h"

struct IClassID : IUnknown {
    static constexpr const IID& iid = IID_IClassID;
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
    // The versioned ProgID written by registration, as a new BSTR.
    virtual HRESULT GetProgID(BSTR* progId) = 0;

  protected:
    ~IClassID() = default;
};
