#pragma once
// The cancel tracker of a run: an atomic cancel flag (Cancel is safe from a signal handler) and a step
// progressor whose changes go to an optional callback.

#include <atomic>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/ITrackCancel.h"

class TrackCancel final : public ComObject<TrackCancel, ITrackCancel, ITrackCancelControl> {
  public:
    TrackCancel();

    // ITrackCancel
    HRESULT Cancel() override;
    HRESULT Reset() override;
    HRESULT Continue(VARIANT_BOOL* goOn) override;
    HRESULT GetProgressor(IStepProgressor** progressor) override;
    HRESULT PutProgressor(IStepProgressor* progressor) override;
    HRESULT PutCheckTime(LONG milliseconds) override;
    HRESULT GetCheckTime(LONG* milliseconds) override;
    // ITrackCancelControl
    HRESULT SetProgressCallback(ProgressCallback callback, void* context) override;
    HRESULT IsCancelled(VARIANT_BOOL* cancelled) override;

  private:
    std::atomic<bool> cancelled_{false};
    std::atomic<LONG> checkTime_{0};
    ComPtr<IStepProgressor> progressor_;
};
