#pragma once
// A date value (automation date); its text is the ISO 8601 form of DateTime.

#include "platform/gp/GPValueBase.h"

class DateValue final : public GPValueBase<DateValue, IGPDate> {
  public:
    HRESULT GetValue(DATE* value) override;
    HRESULT SetValue(DATE value) override;

  protected:
    std::u16string Text() const override;
    bool Parse(std::u16string_view text, std::u16string* error) override;
    bool HasContent() const override { return set_; }
    void Clear() override { set_ = false; }
    HRESULT MakeDataType(IGPDataType** type) const override;
    DateValue* Copy() const override;

  private:
    bool set_ = false;
    DATE value_ = 0;
};
