#pragma once
// A boolean value; its text is "true" or "false" (read also as TRUE, 1, yes and their opposites, in any
// case).

#include "platform/gp/GPValueBase.h"

class BooleanValue final : public GPValueBase<BooleanValue, IGPBoolean> {
  public:
    HRESULT GetValue(VARIANT_BOOL* value) override;
    HRESULT SetValue(VARIANT_BOOL value) override;

  protected:
    std::u16string Text() const override;
    bool Parse(std::u16string_view text, std::u16string* error) override;
    bool HasContent() const override { return set_; }
    void Clear() override { set_ = false; }
    HRESULT MakeDataType(IGPDataType** type) const override;
    BooleanValue* Copy() const override;

  private:
    bool set_ = false;
    bool value_ = false;
};
