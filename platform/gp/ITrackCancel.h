#pragma once
// Cancellation and progress of a run. Cancel may be called from a signal handler: it only sets an atomic
// flag.

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

struct IProgressor : IUnknown {
    static constexpr const IID& iid = IID_IProgressor;
    virtual HRESULT PutMessage(const OLECHAR* message) = 0;
    virtual HRESULT Show() = 0;
    virtual HRESULT Hide() = 0;

  protected:
    ~IProgressor() = default;
};

struct IStepProgressor : IProgressor {
    static constexpr const IID& iid = IID_IStepProgressor;
    using base_interface = IProgressor;
    virtual HRESULT PutMinRange(LONG minimum) = 0;
    virtual HRESULT PutMaxRange(LONG maximum) = 0;
    virtual HRESULT PutStepValue(LONG step) = 0;
    virtual HRESULT PutPosition(LONG position) = 0;
    virtual HRESULT GetPosition(LONG* position) = 0;
    // Moves the position on by the step value.
    virtual HRESULT Step() = 0;

  protected:
    ~IStepProgressor() = default;
};

struct ITrackCancel : IUnknown {
    static constexpr const IID& iid = IID_ITrackCancel;
    virtual HRESULT Cancel() = 0;
    virtual HRESULT Reset() = 0;
    // VARIANT_FALSE once the run has been cancelled.
    virtual HRESULT Continue(VARIANT_BOOL* goOn) = 0;
    virtual HRESULT GetProgressor(IStepProgressor** progressor) = 0;
    virtual HRESULT PutProgressor(IStepProgressor* progressor) = 0;
    // The interval a caller may leave between two calls of Continue, in milliseconds; kept for the callers,
    // as Continue itself looks at the flag on every call.
    virtual HRESULT PutCheckTime(LONG milliseconds) = 0;
    virtual HRESULT GetCheckTime(LONG* milliseconds) = 0;

  protected:
    ~ITrackCancel() = default;
};

// Receives the progress of a step progressor: position within [minimum, maximum] and the current message.
using ProgressCallback = void (*)(void* context, LONG position, LONG minimum, LONG maximum,
                                  const OLECHAR* message);

// What the command-line host sets on the cancel tracker it hands to Execute.
struct ITrackCancelControl : IUnknown {
    static constexpr const IID& iid = IID_ITrackCancelControl;
    // Called on every change of the progressor's position or message (null callback: none).
    virtual HRESULT SetProgressCallback(ProgressCallback callback, void* context) = 0;
    virtual HRESULT IsCancelled(VARIANT_BOOL* cancelled) = 0;

  protected:
    ~ITrackCancelControl() = default;
};
