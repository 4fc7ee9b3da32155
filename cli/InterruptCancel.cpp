#include "cli/InterruptCancel.h"

#include <csignal>

namespace ncgp {

namespace {

// The tracker's Cancel only sets an atomic flag, so it may be called from the handler.
ITrackCancel* volatile activeTracker = nullptr;

extern "C" void OnInterrupt(int) {
    std::signal(SIGINT, SIG_DFL);
    if (ITrackCancel* tracker = activeTracker) tracker->Cancel();
}

}  // namespace

InterruptCancel::InterruptCancel(ITrackCancel* tracker) {
    activeTracker = tracker;
    std::signal(SIGINT, OnInterrupt);
}

InterruptCancel::~InterruptCancel() {
    std::signal(SIGINT, SIG_DFL);
    activeTracker = nullptr;
}

}  // namespace ncgp
