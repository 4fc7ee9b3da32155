/*
 * Turns numbers into label text under two settings: A picks the kind of rounding and B the number
 * of digits. FormatValue reads both at each call, so a change affects only texts made afterwards.
 * The label flag is merely kept for callers and has no effect on the text.
 */
#include "platform/carto/ColorizerNumberFormat.h"

#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

static HostClassRegistration registration(CLSID_ColorizerNumberFormat,
                                          &CreateHostObject<ColorizerNumberFormat>);

namespace {
constexpr LONG kMaxDigits = 15;
constexpr LONG kDefaultSignificantDigits = 6;
}  // namespace

HRESULT ColorizerNumberFormat::GetLabelFlag(VARIANT_BOOL* flag) {
    if (flag == nullptr) return E_POINTER;
    *flag = userLabels_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT ColorizerNumberFormat::PutLabelFlag(VARIANT_BOOL flag) {
    userLabels_ = flag == VARIANT_TRUE;
    return S_OK;
}

HRESULT ColorizerNumberFormat::PutSettingA(LONG rounding) {
    if (rounding != RoundSignificantDigits && rounding != RoundDecimalPlaces) return E_INVALIDARG;
    rounding_ = rounding;
    return S_OK;
}

HRESULT ColorizerNumberFormat::GetSettingA(LONG* rounding) {
    if (rounding == nullptr) return E_POINTER;
    *rounding = rounding_;
    return S_OK;
}

// The count is kept when setting A changes, and its 0 then changes meaning: no decimals for
// decimal places, the default count for significant digits.
HRESULT ColorizerNumberFormat::PutSettingB(LONG digits) {
    if (digits < 0 || digits > kMaxDigits) return E_INVALIDARG;
    digits_ = digits;
    return S_OK;
}

HRESULT ColorizerNumberFormat::GetSettingB(LONG* digits) {
    if (digits == nullptr) return E_POINTER;
    *digits = digits_;
    return S_OK;
}

// With 2 decimal places 1234.5678 becomes "1234.57". With significant digits, a count of 0 means 6
// and gives "1234.57" too, while 3 switches to exponent form, "1.23e+03".
HRESULT ColorizerNumberFormat::FormatValue(double value, BSTR* text) {
    if (text == nullptr) return E_POINTER;
    try {
        if (rounding_ == RoundDecimalPlaces)
            return String().Format(u"%.*f", static_cast<int>(digits_), value).CopyTo(text);
        const int digits = static_cast<int>(digits_ == 0 ? kDefaultSignificantDigits : digits_);
        return String().Format(u"%.*g", digits, value).CopyTo(text);
    } catch (const std::bad_alloc&) {
        *text = nullptr;
        return E_OUTOFMEMORY;
    }
}
