/*
 * Stores a start and end time and tells whether they were ever set.
 */
#include "platform/carto/TimeDefinition.h"

#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_TimeDefinition, &CreateHostObject<TimeDefinition>);

HRESULT TimeDefinition::PutTimeExtent(double start, double end) {
    // Written as a negation so that NaN is refused too; equal ends pass.
    if (!(start <= end)) return E_INVALIDARG;
    start_ = start;
    end_ = end;
    set_ = true;
    return S_OK;
}

HRESULT TimeDefinition::GetTimeExtent(double* start, double* end) {
    if (start == nullptr || end == nullptr) return E_POINTER;
    *start = start_;
    *end = end_;
    // Before the first PutTimeExtent this gives 0 and 0 with S_FALSE.
    return set_ ? S_OK : S_FALSE;
}
