#pragma once
// Deep copies of framework objects (values, domains, data types).

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

struct IClone : IUnknown {
    static constexpr const IID& iid = IID_IClone;
    // A new, independent object of the same class and content.
    virtual HRESULT Clone(IClone** copy) = 0;
    // VARIANT_TRUE when other is of the same class and holds the same content.
    virtual HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) = 0;

  protected:
    ~IClone() = default;
};
