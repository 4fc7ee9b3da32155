/*
 * Stores and returns one piece of text, which Parse takes over whole, without trimming or
 * checking, so spaces at its ends survive.
 */
#include "platform/gp/StringValue.h"

static HostClassRegistration registration(CLSID_StringValue, &CreateHostObject<StringValue>);

HRESULT StringValue::GetValue(BSTR* text) {
    return GPText::CopyOut(text_, text);
}

HRESULT StringValue::SetValue(const OLECHAR* text) {
    try {
        text_ = GPText::View(text);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

bool StringValue::Parse(std::u16string_view text, std::u16string*) {
    text_ = text;
    return true;
}

// The column or parameter type made here carries no settings from this value.
HRESULT StringValue::MakeDataType(IGPDataType** type) const {
    return CreateDataType(CLSID_StringDataType, type);
}
