#include "cli/InterruptCancel.h"

#include <csignal>

namespace ncgp {

namespace {

// The tracker's Cancel only sets an atomic flag, so it may be called from the handler.
ITrackCancel* volatile activeTracker = nullptr;
InterruptCancel::Cleanup volatile activeCleanup = nullptr;
volatile std::sig_atomic_t interrupted = 0;
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};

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

void Handle(int signal, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, previous);
}

}  // namespace

InterruptCancel::InterruptCancel(ITrackCancel* tracker, Cleanup cleanup) {
    activeTracker = tracker;
    activeCleanup = cleanup;
    interrupted = 0;
    Handle(SIGINT, OnInterrupt, &previousInterrupt);
    Handle(SIGTERM, EndProcess, &previousTerminate);
}

InterruptCancel::~InterruptCancel() {
    // The handlers that were there before (the writers' clean-up of temporaries) take over again.
    ::sigaction(SIGINT, &previousInterrupt, nullptr);
    ::sigaction(SIGTERM, &previousTerminate, nullptr);
    activeTracker = nullptr;
    activeCleanup = nullptr;
}

}  // namespace ncgp
