/*
 * Keeps the list in a vector of ComPtr and reports bad arguments as HRESULTs. Null elements are
 * refused on the way in, so readers find an object at each valid index. Add is an Insert at the
 * end and shares its checks.
 */
#include "platform/gp/ArrayObject.h"

#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_ArrayObject, &CreateHostObject<ArrayObject>);

HRESULT ArrayObject::GetCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(elements_.size());
    return S_OK;
}

HRESULT ArrayObject::GetElement(LONG index, IUnknown** element) {
    if (element == nullptr) return E_POINTER;
    *element = nullptr;
    // The output is already null here, so a caller that ignores the error does not read a stale
    // pointer.
    if (!InRange(index)) return E_INVALIDARG;
    return elements_[index].CopyTo(element);
}

HRESULT ArrayObject::Add(IUnknown* element) {
    return Insert(static_cast<LONG>(elements_.size()), element);
}

HRESULT ArrayObject::Insert(LONG index, IUnknown* element) {
    if (element == nullptr) return E_POINTER;
    // An index equal to the size is allowed and appends: with 3 elements, 0 to 3 are valid here
    // but only 0 to 2 in Replace.
    if (index < 0 || index > static_cast<LONG>(elements_.size())) return E_INVALIDARG;
    try {
        elements_.insert(elements_.begin() + index, ComPtr<IUnknown>(element));
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ArrayObject::Replace(LONG index, IUnknown* element) {
    if (element == nullptr) return E_POINTER;
    if (!InRange(index)) return E_INVALIDARG;
    elements_[index] = ComPtr<IUnknown>(element);
    return S_OK;
}

HRESULT ArrayObject::Remove(LONG index) {
    if (!InRange(index)) return E_INVALIDARG;
    elements_.erase(elements_.begin() + index);
    return S_OK;
}

HRESULT ArrayObject::RemoveAll() {
    elements_.clear();
    return S_OK;
}
