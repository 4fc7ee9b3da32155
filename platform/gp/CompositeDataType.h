#pragma once
// A data type whose values are values of any one of its members. From text, the first member whose kind of
// path exists takes it (a folder path becomes a folder in "folder or file"), else the first member that reads
// it.

#include <vector>

#include "platform/gp/GPDataTypeBase.h"

class CompositeDataType final : public GPDataTypeBase<CompositeDataType, ICompositeDataType> {
  public:
    HRESULT AddDataType(IGPDataType* type) override;
    HRESULT GetCount(LONG* count) override;
    HRESULT GetDataType(LONG index, IGPDataType** type) override;
    HRESULT Clone(IClone** copy) override;

  protected:
    std::u16string Name() const override { return u"Composite"; }
    std::u16string DisplayName() const override;
    HRESULT MakeEmptyValue(IGPValue** value) const override;
    bool Accepts(IGPValue* value, std::u16string* problem) const override;
    HRESULT ValueFromText(std::u16string_view text, ComPtr<IGPValue>* value,
                          std::u16string* problem) const override;

  private:
    std::vector<ComPtr<IGPDataType>> members_;
};
