#pragma once
// The number format of a classified colorizer's labels: significant digits or decimal places, and whether the
// labels are the user's own.

#include "platform/carto/IClassifiedColorizer.h"
#include "platform/com/ComObject.h"

class ColorizerNumberFormat final : public ComObject<ColorizerNumberFormat, ILabelNumberFormat> {
  public:
    HRESULT GetLabelFlag(VARIANT_BOOL* flag) override;
    HRESULT PutLabelFlag(VARIANT_BOOL flag) override;
    HRESULT PutSettingA(LONG rounding) override;
    HRESULT GetSettingA(LONG* rounding) override;
    HRESULT PutSettingB(LONG digits) override;
    HRESULT GetSettingB(LONG* digits) override;
    HRESULT FormatValue(double value, BSTR* text) override;

  private:
    bool userLabels_ = false;
    LONG rounding_ = RoundSignificantDigits;
    LONG digits_ = 0;
};
