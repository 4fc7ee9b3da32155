/*
 * Holds the value, label and colour of one class, each read and written on its own. The text
 * setters share Assign, which turns an allocation failure into an error code.
 */
#include "platform/carto/UniqueValueClass.h"

#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

// Constructed at static initialisation, this ties the CLSID to its factory; nothing else here
// refers to it.
static HostClassRegistration registration(CLSID_UniqueValueClass, &CreateHostObject<UniqueValueClass>);

namespace {
// Null becomes an empty text.
HRESULT Assign(std::u16string& to, const OLECHAR* text) {
    try {
        to = text ? text : u"";
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
}  // namespace

HRESULT UniqueValueClass::GetValue(BSTR* value) {
    return String(value_).CopyTo(value);
}

HRESULT UniqueValueClass::PutValue(const OLECHAR* value) {
    return Assign(value_, value);
}

HRESULT UniqueValueClass::GetLabel(BSTR* label) {
    return String(label_).CopyTo(label);
}

HRESULT UniqueValueClass::PutLabel(const OLECHAR* label) {
    return Assign(label_, label);
}

HRESULT UniqueValueClass::GetSymbol(LONG* rgb) {
    if (rgb == nullptr) return E_POINTER;
    *rgb = rgb_;
    return S_OK;
}

HRESULT UniqueValueClass::PutSymbol(LONG rgb) {
    // Keeps the low 24 bits: 0xFF112233 is stored as 0x112233, which fits the six digits
    // UniqueValueRenderer prints.
    rgb_ = rgb & 0xFFFFFF;
    return S_OK;
}
