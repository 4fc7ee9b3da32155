#pragma once
// A progressor with a range, a position and a step; every change is reported to the callback, if any.

#include <mutex>
#include <string>

#include "platform/com/ComObject.h"
#include "platform/gp/ITrackCancel.h"

class StepProgressor final : public ComObject<StepProgressor, IStepProgressor> {
  public:
    HRESULT PutMessage(const OLECHAR* message) override;
    HRESULT Show() override;
    HRESULT Hide() override;
    HRESULT PutMinRange(LONG minimum) override;
    HRESULT PutMaxRange(LONG maximum) override;
    HRESULT PutStepValue(LONG step) override;
    HRESULT PutPosition(LONG position) override;
    HRESULT GetPosition(LONG* position) override;
    HRESULT Step() override;

    void SetCallback(ProgressCallback callback, void* context);

  private:
    // Calls the callback outside the lock, with the state as it stands.
    void Report();

    std::mutex lock_;
    ProgressCallback callback_ = nullptr;
    void* context_ = nullptr;
    std::u16string message_;
    LONG minimum_ = 0, maximum_ = 100, step_ = 1, position_ = 0;
    bool visible_ = true;
};
