#pragma once
// The value of a feature class: its path, and the field list and shape type a validation derives for an
// output.

#include "platform/gp/PathValueBase.h"

class FeatureClassValue final : public PathValueBase<FeatureClassValue, IFeatureClassValue> {
  public:
    FeatureClassValue() : PathValueBase(GPKind::FeatureClass) {}
    explicit FeatureClassValue(GPKind) : FeatureClassValue() {}

    HRESULT PutFields(IUnknown* fields) override;
    HRESULT GetFields(IUnknown** fields) override;
    HRESULT PutShapeType(LONG shapeType) override;
    HRESULT GetShapeType(LONG* shapeType) override;

  protected:
    FeatureClassValue* Copy() const override;

  private:
    ComPtr<IUnknown> fields_;
    LONG shapeType_ = 0;
};
