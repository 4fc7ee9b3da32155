#pragma once
// A field list as a component, so that a parameter value can carry the fields a validation derived.

#include "platform/com/IUnknown.h"
#include "platform/features/FeaturesIds.h"
#include "platform/features/Fields.h"

struct IFields : IUnknown {
    static constexpr const IID& iid = IID_IFields;
    using base_interface = IUnknown;
    virtual HRESULT GetFieldCount(LONG* count) = 0;
    virtual HRESULT GetFieldName(LONG index, BSTR* name) = 0;
    // The list itself, owned by the object.
    virtual HRESULT GetFields(const features::Fields** fields) = 0;

  protected:
    ~IFields() = default;
};
