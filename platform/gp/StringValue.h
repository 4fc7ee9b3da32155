/*
 * Holds one string and lets the shared value base read, parse, clear and copy it through the
 * protected overrides.
 */
#pragma once
// A text value.

#include "platform/gp/GPValueBase.h"

class StringValue final : public GPValueBase<StringValue, IGPString> {
  public:
    StringValue() = default;
    explicit StringValue(std::u16string text) : text_(std::move(text)) {}

    HRESULT GetValue(BSTR* text) override;
    HRESULT SetValue(const OLECHAR* text) override;

  protected:
    std::u16string Text() const override { return text_; }
    bool Parse(std::u16string_view text, std::u16string* error) override;
    // An empty string counts as no value, but a single space counts as content.
    bool HasContent() const override { return !text_.empty(); }
    void Clear() override { text_.clear(); }
    HRESULT MakeDataType(IGPDataType** type) const override;
    StringValue* Copy() const override { return new StringValue(text_); }

  private:
    std::u16string text_;
};
