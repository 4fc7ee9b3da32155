#pragma once
// A double value; its text is the shortest decimal form that reads back the same.

#include "platform/gp/GPValueBase.h"

class DoubleValue final : public GPValueBase<DoubleValue, IGPDouble> {
  public:
    HRESULT GetValue(double* value) override;
    HRESULT SetValue(double value) override;

  protected:
    std::u16string Text() const override { return set_ ? GPText::FormatDouble(value_) : u""; }
    bool Parse(std::u16string_view text, std::u16string* error) override;
    bool HasContent() const override { return set_; }
    void Clear() override { set_ = false; }
    HRESULT MakeDataType(IGPDataType** type) const override;
    DoubleValue* Copy() const override;

  private:
    bool set_ = false;
    double value_ = 0;
};
