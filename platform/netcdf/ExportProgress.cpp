/*
 * Drives a progress bar from 0 to 100 and ends the export by exception once it is cancelled. The
 * constructor already checks, so it can throw too.
 */
#include "platform/netcdf/ExportProgress.h"

#include "platform/com/ComPtr.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/netcdf/NcError.h"

// A step count of zero or less becomes 1, so that Step can divide by it.
ExportProgress::ExportProgress(ITrackCancel* trackCancel, IGPMessages* messages, long long steps,
                               const std::u16string& label)
    : trackCancel_(trackCancel), messages_(messages), steps_(steps > 0 ? steps : 1) {
    if (trackCancel_ && SUCCEEDED(trackCancel_->GetProgressor(progressor_.Put())) && progressor_) {
        progressor_->PutMinRange(0);
        progressor_->PutMaxRange(100);
        progressor_->PutPosition(0);
        progressor_->PutMessage(label.c_str());
        progressor_->Show();
    }
    Check();
}

void ExportProgress::Check() const {
    if (GPFunctionBase::CheckTrackCancel(trackCancel_, messages_) == E_ABORT)
        throw NcError(E_ABORT, "the export was cancelled");
}

void ExportProgress::Step() {
    Check();
    ++done_;
    // Rounded down, so 1 of 3 steps shows 33; the bar is touched only when this whole number
    // changes.
    const auto percent = static_cast<LONG>(done_ * 100 / steps_);
    if (progressor_ && percent != shown_) {
        progressor_->PutPosition(percent);
        shown_ = percent;
    }
}
