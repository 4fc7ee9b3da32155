#pragma once
// Codes with names; values and names compare without regard to case.

#include <vector>

#include "platform/gp/GPDomainBase.h"

class CodedValueDomain final : public GPDomainBase<CodedValueDomain, ICodedValueDomain> {
  public:
    HRESULT GetCodeCount(LONG* count) override;
    HRESULT GetCode(LONG index, BSTR* name) override;
    HRESULT GetValue(LONG index, IGPValue** value) override;
    HRESULT FindValue(const OLECHAR* name, IGPValue** value) override;
    HRESULT FindName(IGPValue* value, BSTR* name) override;
    HRESULT AddCode(IGPValue* value, const OLECHAR* name) override;
    HRESULT AddStringCode(const OLECHAR* value, const OLECHAR* name) override;
    HRESULT AddStringCodes(const OLECHAR* values, const OLECHAR* names, IGPDataType* type) override;
    HRESULT DeleteCode(IGPValue* value) override;
    HRESULT RemoveAll() override;

  protected:
    bool Admits(IGPValue* value, std::u16string* problem) const override;
    std::u16string Description() const override;
    CodedValueDomain* Copy() const override;

  private:
    struct Code {
        ComPtr<IGPValue> value;
        std::u16string text;  // the value's text when it was added
        std::u16string name;
    };
    bool InRange(LONG index) const { return index >= 0 && index < static_cast<LONG>(codes_.size()); }
    // The code whose value text equals text without regard to case.
    const Code* FindByValueText(std::u16string_view text) const;
    std::vector<Code> codes_;
};
