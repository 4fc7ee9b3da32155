/*
 * Adds a field list and a shape type to a path value; both are stored as given, without checks,
 * and stay independent of the path.
 */
#include "platform/gp/FeatureClassValue.h"

static HostClassRegistration registration(CLSID_FeatureClassValue, &CreateHostObject<FeatureClassValue>);

HRESULT FeatureClassValue::PutFields(IUnknown* fields) {
    fields_ = ComPtr<IUnknown>(fields);
    return S_OK;
}

HRESULT FeatureClassValue::GetFields(IUnknown** fields) {
    return fields_.CopyTo(fields);
}

HRESULT FeatureClassValue::PutShapeType(LONG shapeType) {
    shapeType_ = shapeType;
    return S_OK;
}

HRESULT FeatureClassValue::GetShapeType(LONG* shapeType) {
    if (shapeType == nullptr) return E_POINTER;
    *shapeType = shapeType_;
    return S_OK;
}

FeatureClassValue* FeatureClassValue::Copy() const {
    auto* copy = new FeatureClassValue();
    CopyPathTo(*copy);
    // The copy shares the same field list object instead of cloning it, so a change made inside
    // that object shows through both values.
    copy->fields_ = fields_;
    copy->shapeType_ = shapeType_;
    return copy;
}
