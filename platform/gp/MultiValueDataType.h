#pragma once
// The data type of a multivalue: a list whose entries are of the member type.

#include "platform/gp/GPDataTypeBase.h"

class MultiValueDataType final : public GPDataTypeBase<MultiValueDataType, IMultiValueDataType> {
  public:
    HRESULT PutMemberDataType(IGPDataType* type) override;
    HRESULT GetMemberDataType(IGPDataType** type) override;
    HRESULT Clone(IClone** copy) override;

  protected:
    std::u16string Name() const override { return u"Multiple Value"; }
    std::u16string DisplayName() const override;
    HRESULT MakeEmptyValue(IGPValue** value) const override;
    bool Accepts(IGPValue* value, std::u16string* problem) const override;

  private:
    ComPtr<IGPDataType> member_;
};
