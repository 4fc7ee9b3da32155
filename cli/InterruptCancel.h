#pragma once
// While it lives, Ctrl-C cancels the run through the cancel tracker; a second Ctrl-C ends the process.

#include "platform/gp/ITrackCancel.h"

namespace ncgp {

class InterruptCancel {
  public:
    explicit InterruptCancel(ITrackCancel* tracker);
    ~InterruptCancel();
    InterruptCancel(const InterruptCancel&) = delete;
    InterruptCancel& operator=(const InterruptCancel&) = delete;
};

}  // namespace ncgp
