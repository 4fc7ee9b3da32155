#pragma once
// Feature types and shape types an output feature class may have. It describes outputs and admits every
// value.

#include <vector>

#include "platform/gp/GPDomainBase.h"

class FeatureClassDomain final : public GPDomainBase<FeatureClassDomain, IFeatureClassDomain> {
  public:
    HRESULT AddFeatureType(LONG featureType) override;
    HRESULT AddShapeType(LONG shapeType) override;
    HRESULT GetFeatureTypeCount(LONG* count) override;
    HRESULT GetFeatureType(LONG index, LONG* featureType) override;
    HRESULT GetShapeTypeCount(LONG* count) override;
    HRESULT GetShapeType(LONG index, LONG* shapeType) override;

  protected:
    bool Admits(IGPValue*, std::u16string*) const override { return true; }
    std::u16string Description() const override;
    FeatureClassDomain* Copy() const override;

  private:
    std::vector<LONG> featureTypes_, shapeTypes_;
};
