/*
 * Stores a date as an automation number with a flag for whether it is set. SetValue lets in only
 * numbers that DateTime can convert, and Parse passes its result through SetValue so that text
 * input meets the same rule.
 */
#include "platform/gp/DateValue.h"

#include "platform/runtime/DateTime.h"

static HostClassRegistration registration(CLSID_DateValue, &CreateHostObject<DateValue>);

HRESULT DateValue::GetValue(DATE* value) {
    if (value == nullptr) return E_POINTER;
    *value = value_;
    return S_OK;
}

HRESULT DateValue::SetValue(DATE value) {
    DateTime checked;
    // The converted date is thrown away; the conversion serves only as a range check, and a
    // refused number leaves the old value in place.
    if (!DateTime::FromAutomationDate(value, &checked)) return E_INVALIDARG;
    value_ = value;
    set_ = true;
    return S_OK;
}

std::u16string DateValue::Text() const {
    DateTime date;
    if (!set_ || !DateTime::FromAutomationDate(value_, &date)) return u"";
    return date.ToText();
}

bool DateValue::Parse(std::u16string_view text, std::u16string* error) {
    // Blank text clears the value and counts as success.
    if (GPText::Trim(text).empty()) {
        set_ = false;
        return true;
    }
    DateTime date;
    if (!DateTime::Parse(text, &date)) {
        *error =
            u"\"" + std::u16string(text) + u"\" is not a date of the form YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS.";
        return false;
    }
    return SUCCEEDED(SetValue(date.ToAutomationDate()));
}

HRESULT DateValue::MakeDataType(IGPDataType** type) const {
    return CreateDataType(CLSID_DateDataType, type);
}

DateValue* DateValue::Copy() const {
    auto* copy = new DateValue();
    copy->set_ = set_;
    copy->value_ = value_;
    return copy;
}
