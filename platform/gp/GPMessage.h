#pragma once
// One message: level (0 informative, 50 warning, 100 error), host message number and text. The text is kept
// as GPMessageText holds it.

#include <string>
#include <string_view>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IClone.h"
#include "platform/gp/IGPMessages.h"

class GPMessage final : public ComObject<GPMessage, IGPMessage, IClone> {
  public:
    GPMessage() = default;
    GPMessage(LONG level, LONG number, std::u16string_view text);
    static ComPtr<IGPMessage> Make(LONG level, LONG number, std::u16string_view text);

    HRESULT GetType(LONG* level) override;
    HRESULT PutType(LONG level) override;
    HRESULT GetDescription(BSTR* text) override;
    HRESULT PutDescription(const OLECHAR* text) override;
    HRESULT GetErrorCode(LONG* number) override;
    HRESULT PutErrorCode(LONG number) override;

    HRESULT Clone(IClone** copy) override;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) override;

  private:
    LONG level_ = 0;
    LONG number_ = 0;
    std::string text_;
};
