/*
 * Keeps the state of a progress display and hands snapshots of it to a callback. A new message, a
 * new position, a step and Show each change the state under lock_ and then call Report, while the
 * range, the step size and Hide are only stored. A changed range therefore reaches the callback
 * with the next report.
 */
#include "platform/gp/StepProgressor.h"

#include "platform/gp/GPText.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_StepProgressor, &CreateHostObject<StepProgressor>);

void StepProgressor::SetCallback(ProgressCallback callback, void* context) {
    std::lock_guard guard(lock_);
    callback_ = callback;
    context_ = context;
}

// Copies the state under the lock and calls out after releasing it, so the callback may use this
// object without deadlocking on the non-recursive mutex. Another thread may still be calling the
// old callback when SetCallback returns, so its context must outlive such calls.
void StepProgressor::Report() {
    ProgressCallback callback;
    void* context;
    LONG position, minimum, maximum;
    std::u16string message;
    {
        std::lock_guard guard(lock_);
        if (!callback_ || !visible_) return;
        callback = callback_;
        context = context_;
        position = position_;
        minimum = minimum_;
        maximum = maximum_;
        message = message_;
    }
    callback(context, position, minimum, maximum, message.c_str());
}

HRESULT StepProgressor::PutMessage(const OLECHAR* message) {
    try {
        std::lock_guard guard(lock_);
        message_ = GPText::View(message);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    Report();
    return S_OK;
}

HRESULT StepProgressor::Show() {
    {
        std::lock_guard guard(lock_);
        visible_ = true;
    }
    Report();
    return S_OK;
}

// Message and position can still change while hidden; Show then reports their latest state.
HRESULT StepProgressor::Hide() {
    std::lock_guard guard(lock_);
    visible_ = false;
    return S_OK;
}

HRESULT StepProgressor::PutMinRange(LONG minimum) {
    std::lock_guard guard(lock_);
    minimum_ = minimum;
    return S_OK;
}

HRESULT StepProgressor::PutMaxRange(LONG maximum) {
    std::lock_guard guard(lock_);
    maximum_ = maximum;
    return S_OK;
}

HRESULT StepProgressor::PutStepValue(LONG step) {
    std::lock_guard guard(lock_);
    step_ = step;
    return S_OK;
}

HRESULT StepProgressor::PutPosition(LONG position) {
    {
        std::lock_guard guard(lock_);
        position_ = position;
    }
    Report();
    return S_OK;
}

HRESULT StepProgressor::GetPosition(LONG* position) {
    if (position == nullptr) return E_POINTER;
    std::lock_guard guard(lock_);
    *position = position_;
    return S_OK;
}

HRESULT StepProgressor::Step() {
    {
        std::lock_guard guard(lock_);
        // Saturate rather than overflow on long runs.
        const long long next = static_cast<long long>(position_) + step_;
        // With position 2147483640 and step 10 the sum 2147483650 becomes 2147483647. The limits
        // are those of the number type, not minimum_ and maximum_.
        position_ = next > 0x7FFFFFFF    ? 0x7FFFFFFF
                    : next < -0x7FFFFFFF ? -0x7FFFFFFF
                                         : static_cast<LONG>(next);
    }
    Report();
    return S_OK;
}
