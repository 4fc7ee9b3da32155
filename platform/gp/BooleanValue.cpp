/*
 * Holds a boolean together with a flag that tells whether it was set, so an empty value differs
 * from false. Parse goes through SetValue, which keeps the two fields in step, and Text gives an
 * empty string while the flag is off.
 */
#include "platform/gp/BooleanValue.h"

static HostClassRegistration registration(CLSID_BooleanValue, &CreateHostObject<BooleanValue>);

HRESULT BooleanValue::GetValue(VARIANT_BOOL* value) {
    if (value == nullptr) return E_POINTER;
    *value = value_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT BooleanValue::SetValue(VARIANT_BOOL value) {
    // Any nonzero input counts as true, and GetValue hands it back as VARIANT_TRUE.
    value_ = value != VARIANT_FALSE;
    set_ = true;
    return S_OK;
}

std::u16string BooleanValue::Text() const {
    return set_ ? (value_ ? u"true" : u"false") : u"";
}

bool BooleanValue::Parse(std::u16string_view text, std::u16string* error) {
    const std::u16string t = GPText::Trim(text);
    // Blank text is valid input that empties the value, not an error.
    if (t.empty()) {
        set_ = false;
        return true;
    }
    for (const char16_t* yes : {u"true", u"1", u"yes"}) {
        // The comma operator drops the result of SetValue, which is S_OK in each case, and returns
        // true.
        if (GPText::EqualNoCase(t, yes)) return SetValue(VARIANT_TRUE), true;
    }
    for (const char16_t* no : {u"false", u"0", u"no"}) {
        if (GPText::EqualNoCase(t, no)) return SetValue(VARIANT_FALSE), true;
    }
    *error = u"\"" + t + u"\" is not a boolean (true or false).";
    return false;
}

HRESULT BooleanValue::MakeDataType(IGPDataType** type) const {
    return CreateDataType(CLSID_BooleanDataType, type);
}

BooleanValue* BooleanValue::Copy() const {
    auto* copy = new BooleanValue();
    copy->set_ = set_;
    copy->value_ = value_;
    return copy;
}
