#pragma once
// While it lives, Ctrl-C cancels the run through the cancel tracker. A second Ctrl-C, or SIGTERM, ends the
// process at once, after calling `cleanup` (if given; it must be async-signal-safe), which is the place to
// remove the run's live temporary files.

#include "platform/gp/ITrackCancel.h"

namespace ncgp {

class InterruptCancel {
  public:
    using Cleanup = void (*)();
    explicit InterruptCancel(ITrackCancel* tracker, Cleanup cleanup = nullptr);
    ~InterruptCancel();
    InterruptCancel(const InterruptCancel&) = delete;
    InterruptCancel& operator=(const InterruptCancel&) = delete;
};

}  // namespace ncgp
