/*
 * Pairs the number with a flag, because 0 is a valid value and cannot stand for empty. The text
 * and emptiness methods go by the flag, which SetValue raises and Clear lowers.
 */
#pragma once
// A 32-bit integer value.

#include "platform/gp/GPValueBase.h"

class LongValue final : public GPValueBase<LongValue, IGPLong> {
  public:
    HRESULT GetValue(LONG* value) override;
    HRESULT SetValue(LONG value) override;

  protected:
    std::u16string Text() const override { return set_ ? GPText::FormatLong(value_) : u""; }
    bool Parse(std::u16string_view text, std::u16string* error) override;
    bool HasContent() const override { return set_; }
    void Clear() override { set_ = false; }
    HRESULT MakeDataType(IGPDataType** type) const override;
    LongValue* Copy() const override;

  private:
    bool set_ = false;
    LONG value_ = 0;
};
