/*
 * Keeps a heading and an ordered list of classes, holding a reference to each class. Positions
 * count from 0, and a class object can be in the list only once.
 */
#include "platform/carto/UniqueValueGroup.h"

#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

static HostClassRegistration registration(CLSID_UniqueValueGroup, &CreateHostObject<UniqueValueGroup>);

HRESULT UniqueValueGroup::GetHeading(BSTR* heading) {
    return String(heading_).CopyTo(heading);
}

HRESULT UniqueValueGroup::PutHeading(const OLECHAR* heading) {
    try {
        heading_ = heading ? heading : u"";
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT UniqueValueGroup::GetCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(classes_.size());
    return S_OK;
}

HRESULT UniqueValueGroup::GetItem(LONG index, IUniqueValueClass** item) {
    if (item == nullptr) return E_POINTER;
    *item = nullptr;
    // The sign is tested before the cast, which would turn -1 into a huge unsigned number.
    if (index < 0 || static_cast<std::size_t>(index) >= classes_.size()) return E_INVALIDARG;
    return classes_[static_cast<std::size_t>(index)].CopyTo(item);
}

HRESULT UniqueValueGroup::InsertItem(LONG index, IUniqueValueClass* item) {
    // An index equal to the size is allowed and appends. With A and B held, inserting C at 1 gives
    // A, C, B.
    if (item == nullptr || index < 0 || static_cast<std::size_t>(index) > classes_.size())
        return E_INVALIDARG;
    // Duplicates are found by pointer, so two separate objects with equal values are both
    // accepted.
    for (const ComPtr<IUniqueValueClass>& held : classes_)
        if (held.Get() == item) return E_INVALIDARG;
    try {
        classes_.insert(classes_.begin() + index, ComPtr<IUniqueValueClass>(item));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT UniqueValueGroup::Clear() {
    // Drops the group's references; a class held elsewhere lives on. The heading stays.
    classes_.clear();
    return S_OK;
}
