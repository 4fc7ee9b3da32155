/*
 * Holds a GUID, a sub-type and a name, and can copy itself and compare itself with another
 * identifier object. The identifier is set either directly or from a record, and only the record
 * brings a name.
 */
#include "platform/gp/UIDObject.h"

#include "platform/com/ComPtr.h"
#include "platform/com/TextEncoding.h"
#include "platform/gp/GPText.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_UIDObject, &CreateHostObject<UIDObject>);

HRESULT UIDObject::GetValue(GUID* value) {
    if (value == nullptr) return E_POINTER;
    *value = value_;
    return S_OK;
}

HRESULT UIDObject::GetSubType(LONG* subType) {
    if (subType == nullptr) return E_POINTER;
    *subType = subType_;
    return S_OK;
}

HRESULT UIDObject::GetText(BSTR* text) {
    return GPText::CopyOut(TextEncoding::Utf8ToUtf16(GuidToString(value_)), text);
}

HRESULT UIDObject::SetValue(REFGUID value, LONG subType) {
    value_ = value;
    subType_ = subType;
    // The old name belonged to the previous identifier and must not describe the new one.
    name_.clear();
    return S_OK;
}

HRESULT UIDObject::SetFromRecord(const UIDRecord* record, LONG subType) {
    if (record == nullptr) return E_POINTER;
    try {
        // Copying the name is the only step that can throw, so it comes first: on failure the GUID
        // and the sub-type are unchanged.
        name_ = GPText::View(record->name);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    value_ = record->clsid;
    subType_ = subType;
    return S_OK;
}

HRESULT UIDObject::GetName(BSTR* name) {
    return GPText::CopyOut(name_, name);
}

// The new object's first reference passes to the caller, who must release it.
HRESULT UIDObject::Clone(IClone** copy) {
    if (copy == nullptr) return E_POINTER;
    *copy = nullptr;
    try {
        auto* object = new UIDObject();
        object->value_ = value_;
        object->subType_ = subType_;
        object->name_ = name_;
        *copy = object;
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// The name takes no part: the same GUID and sub-type under two names are equal, while sub-types 0
// and 1 are not. An object without IUID gives VARIANT_FALSE with S_OK, not an error.
HRESULT UIDObject::IsEqual(IClone* other, VARIANT_BOOL* equal) {
    if (equal == nullptr) return E_POINTER;
    *equal = VARIANT_FALSE;
    auto uid = ComPtr<IUID>::QueryFrom(other);
    GUID value{};
    LONG subType = 0;
    if (uid && SUCCEEDED(uid->GetValue(&value)) && SUCCEEDED(uid->GetSubType(&subType)) && value == value_ &&
        subType == subType_)
        *equal = VARIANT_TRUE;
    return S_OK;
}
