/*
 * Answers whether a run should go on and gives access to its progressor. Cancel and Reset write
 * one atomic flag, which Continue and IsCancelled read with opposite meanings. The progress
 * callback is kept in the progressor, not here.
 */
#include "platform/gp/TrackCancel.h"

#include "platform/gp/StepProgressor.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_TrackCancel, &CreateHostObject<TrackCancel>);

// Attach takes over the reference the new object starts with; adding another would leak it.
TrackCancel::TrackCancel() : progressor_(ComPtr<IStepProgressor>::Attach(new StepProgressor())) {}

HRESULT TrackCancel::Cancel() {
    // Relaxed order is enough for a lone flag, but a thread that sees it set may not assume it
    // also sees other data written before.
    cancelled_.store(true, std::memory_order_relaxed);
    return S_OK;
}

HRESULT TrackCancel::Reset() {
    cancelled_.store(false, std::memory_order_relaxed);
    return S_OK;
}

HRESULT TrackCancel::Continue(VARIANT_BOOL* goOn) {
    if (goOn == nullptr) return E_POINTER;
    *goOn = cancelled_.load(std::memory_order_relaxed) ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
}

HRESULT TrackCancel::GetProgressor(IStepProgressor** progressor) {
    return progressor_.CopyTo(progressor);
}

HRESULT TrackCancel::PutProgressor(IStepProgressor* progressor) {
    // A callback set earlier stays with the old progressor, so it must be set again after a swap.
    progressor_ = ComPtr<IStepProgressor>(progressor);
    return S_OK;
}

HRESULT TrackCancel::PutCheckTime(LONG milliseconds) {
    // Zero is allowed and is also the initial setting.
    if (milliseconds < 0) return E_INVALIDARG;
    checkTime_ = milliseconds;
    return S_OK;
}

HRESULT TrackCancel::GetCheckTime(LONG* milliseconds) {
    if (milliseconds == nullptr) return E_POINTER;
    *milliseconds = checkTime_;
    return S_OK;
}

HRESULT TrackCancel::SetProgressCallback(ProgressCallback callback, void* context) {
    // Only the framework's own progressor reports; one put in its place reports as it likes.
    auto* own = dynamic_cast<StepProgressor*>(progressor_.Get());
    if (own == nullptr) return E_UNEXPECTED;
    own->SetCallback(callback, context);
    return S_OK;
}

HRESULT TrackCancel::IsCancelled(VARIANT_BOOL* cancelled) {
    if (cancelled == nullptr) return E_POINTER;
    *cancelled = cancelled_.load(std::memory_order_relaxed) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
