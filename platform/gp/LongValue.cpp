/*
 * Stores a whole number together with a mark that tells whether one was given. SetValue and Parse
 * both end in the same two fields, and Copy carries both over, so an empty value stays empty in
 * its copy.
 */
#include "platform/gp/LongValue.h"

static HostClassRegistration registration(CLSID_LongValue, &CreateHostObject<LongValue>);

HRESULT LongValue::GetValue(LONG* value) {
    if (value == nullptr) return E_POINTER;
    *value = value_;
    return S_OK;
}

HRESULT LongValue::SetValue(LONG value) {
    value_ = value;
    set_ = true;
    return S_OK;
}

bool LongValue::Parse(std::u16string_view text, std::u16string* error) {
    // Blank text is valid and empties the value. A text such as 2147483648, one above the range,
    // is refused below before either field changes.
    if (GPText::Trim(text).empty()) {
        set_ = false;
        return true;
    }
    LONG parsed = 0;
    if (!GPText::ParseLong(text, &parsed)) {
        *error =
            u"\"" + std::u16string(text) + u"\" is not a whole number between -2147483648 and 2147483647.";
        return false;
    }
    SetValue(parsed);
    return true;
}

HRESULT LongValue::MakeDataType(IGPDataType** type) const {
    return CreateDataType(CLSID_LongDataType, type);
}

LongValue* LongValue::Copy() const {
    auto* copy = new LongValue();
    copy->set_ = set_;
    copy->value_ = value_;
    return copy;
}
