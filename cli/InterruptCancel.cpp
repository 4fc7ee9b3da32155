#include "cli/InterruptCancel.h"

#include <csignal>

namespace ncgp {

namespace {

// The tracker's Cancel only sets an atomic flag, so it may be called from the handler.
ITrackCancel* volatile activeTracker = nullptr;
InterruptCancel::Cleanup volatile activeCleanup = nullptr;
volatile std::sig_atomic_t interrupted = 0;

extern "C" void EndProcess(int signal) {
    if (InterruptCancel::Cleanup cleanup = activeCleanup) cleanup();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

extern "C" void OnInterrupt(int signal) {
    if (interrupted) {
        EndProcess(signal);
        return;
    }
    interrupted = 1;
    if (ITrackCancel* tracker = activeTracker) tracker->Cancel();
}

}  // namespace

InterruptCancel::InterruptCancel(ITrackCancel* tracker, Cleanup cleanup) {
    activeTracker = tracker;
    activeCleanup = cleanup;
    interrupted = 0;
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, EndProcess);
}

InterruptCancel::~InterruptCancel() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    activeTracker = nullptr;
    activeCleanup = nullptr;
}

}  // namespace ncgp
