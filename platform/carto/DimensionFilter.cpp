/*
 * Stores a dimension's name and the range to show along it, checking the range as it is put.
 */
#include "platform/carto/DimensionFilter.h"

#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

static HostClassRegistration registration(CLSID_DimensionFilter, &CreateHostObject<DimensionFilter>);

HRESULT DimensionFilter::PutDimensionName(const OLECHAR* name) {
    try {
        name_ = name ? name : u"";
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT DimensionFilter::GetDimensionName(BSTR* name) {
    return String(name_).CopyTo(name);
}

HRESULT DimensionFilter::PutRange(double start, double end) {
    // Written as a negation so that a NaN bound is refused along with a reversed range. Equal
    // bounds pass and select a single position; a refused call leaves the old range in place.
    if (!(start <= end)) return E_INVALIDARG;
    start_ = start;
    end_ = end;
    return S_OK;
}

HRESULT DimensionFilter::GetRange(double* start, double* end) {
    if (start == nullptr || end == nullptr) return E_POINTER;
    *start = start_;
    *end = end_;
    return S_OK;
}
