#pragma once
// The progress of one export: the cancel tracker's step progressor moved on by each step, and the cancel
// check at every step (NcError with E_ABORT once the run is cancelled, after the cancel message was added to
// the messages).

#include <string>

#include "platform/com/ComPtr.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/ITrackCancel.h"

class ExportProgress {
  public:
    ExportProgress(ITrackCancel* trackCancel, IGPMessages* messages, long long steps,
                   const std::u16string& label);
    // One step done; checks for cancellation first.
    void Step();
    // Checks for cancellation only.
    void Check() const;

  private:
    ITrackCancel* trackCancel_;
    IGPMessages* messages_;
    ComPtr<IStepProgressor> progressor_;
    long long steps_;
    long long done_ = 0;
    LONG shown_ = -1;
};
