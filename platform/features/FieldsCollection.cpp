/*
 * Hands out a field list through COM-style methods that report failure as an HRESULT.
 */
#include "platform/features/FieldsCollection.h"

#include "platform/runtime/BString.h"

HRESULT FieldsCollection::GetFieldCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = fields_.Count();
    return S_OK;
}

HRESULT FieldsCollection::GetFieldName(LONG index, BSTR* name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    if (index < 0 || index >= fields_.Count()) return E_INVALIDARG;
    // The index is already checked, so At cannot throw; running out of memory becomes a result
    // code rather than an exception crossing the interface.
    try {
        return BString::FromUtf8(fields_.At(index).name).CopyTo(name);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT FieldsCollection::GetFields(const features::Fields** fields) {
    if (fields == nullptr) return E_POINTER;
    *fields = &fields_;
    return S_OK;
}
