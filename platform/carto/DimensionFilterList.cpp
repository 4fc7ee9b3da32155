/*
 * Collects dimension filters in the order they are added and returns them by index from 0. Entries
 * can't be removed or replaced.
 */
#include "platform/carto/DimensionFilterList.h"

#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_DimensionFilterList, &CreateHostObject<DimensionFilterList>);

HRESULT DimensionFilterList::Add(IDimensionFilter* filter) {
    if (filter == nullptr) return E_INVALIDARG;
    try {
        // Holds a reference of its own to the caller's filter. Nothing looks for duplicates, so a
        // filter added twice is counted twice.
        filters_.emplace_back(filter);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT DimensionFilterList::GetCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(filters_.size());
    return S_OK;
}

HRESULT DimensionFilterList::GetItem(LONG index, IDimensionFilter** filter) {
    if (filter == nullptr) return E_POINTER;
    *filter = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= filters_.size()) return E_INVALIDARG;
    // Returns the shared filter itself, so changing its range changes what the list holds.
    return filters_[static_cast<std::size_t>(index)].CopyTo(filter);
}
