/*
 * Stores a finite double with a flag for whether it is set; text and direct input both end in
 * SetValue, which guards the stored number.
 */
#include "platform/gp/DoubleValue.h"

#include <cmath>

static HostClassRegistration registration(CLSID_DoubleValue, &CreateHostObject<DoubleValue>);

HRESULT DoubleValue::GetValue(double* value) {
    if (value == nullptr) return E_POINTER;
    *value = value_;
    return S_OK;
}

HRESULT DoubleValue::SetValue(double value) {
    // NaN and both infinities are refused before either field changes.
    if (!std::isfinite(value)) return E_INVALIDARG;
    value_ = value;
    set_ = true;
    return S_OK;
}

bool DoubleValue::Parse(std::u16string_view text, std::u16string* error) {
    // Blank text means no value, which is different from 0.
    if (GPText::Trim(text).empty()) {
        set_ = false;
        return true;
    }
    double parsed = 0;
    if (!GPText::ParseDouble(text, &parsed)) {
        *error = u"\"" + std::u16string(text) + u"\" is not a number.";
        return false;
    }
    return SUCCEEDED(SetValue(parsed));
}

HRESULT DoubleValue::MakeDataType(IGPDataType** type) const {
    return CreateDataType(CLSID_DoubleDataType, type);
}

DoubleValue* DoubleValue::Copy() const {
    auto* copy = new DoubleValue();
    copy->set_ = set_;
    copy->value_ = value_;
    return copy;
}
