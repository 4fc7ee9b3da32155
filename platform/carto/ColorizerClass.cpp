/*
 * Hands out the value, label and colour of a class, and the classes of a list by index from 0.
 * Only the label can be changed after construction.
 */
#include "platform/carto/ColorizerClass.h"

#include "platform/runtime/String.h"

HRESULT ColorizerClass::GetValue(double* value) {
    if (value == nullptr) return E_POINTER;
    *value = value_;
    return S_OK;
}

HRESULT ColorizerClass::GetLabel(BSTR* label) {
    return String(label_).CopyTo(label);
}

HRESULT ColorizerClass::PutLabel(const OLECHAR* label) {
    try {
        // A null label is stored as an empty one.
        label_ = label ? label : u"";
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ColorizerClass::GetColor(LONG* rgb) {
    if (rgb == nullptr) return E_POINTER;
    *rgb = rgb_;
    return S_OK;
}

HRESULT ColorizerClassList::GetCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(classes_.size());
    return S_OK;
}

HRESULT ColorizerClassList::GetItem(LONG index, IColorizerClass** item) {
    if (item == nullptr) return E_POINTER;
    *item = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= classes_.size()) return E_INVALIDARG;
    // The caller gets the list's own object, not a copy, so a label put through it shows up for
    // everyone who reads that class.
    return classes_[static_cast<std::size_t>(index)].CopyTo(item);
}
