/*
 * Carries the state of one run from entry to entry. BeginEntry has to succeed before an entry's
 * filter, projection or envelope is used; CountFeature then numbers its features, with AddWork and
 * CheckWork for the work inside a large one. The feature, work and refusal counts run on across
 * entries, while BeginEntry replaces what belongs to a single entry.
 */
#include "module/dsg_tools/DsgWriterFrame.h"

#include <climits>
#include <utility>

#include "module/dsg_tools/DsgSpatialReference.h"
#include "module/dsg_tools/DsgValueConversions.h"
#include "module/dsg_tools/GPNetCDFDSGToFeatureClassBase.h"
#include "module/toolkit/MessageNumbers.h"
#include "platform/gp/GPMessageService.h"
#include "platform/runtime/BString.h"

namespace {
constexpr int32_t kWorkPerReport = 500;
constexpr int32_t kReportedRefusals = 100;
}  // namespace

DsgWriterFrame::DsgWriterFrame(const GPNetCDFDSGToFeatureClassBase& tool,
                               std::shared_ptr<const features::SpatialReference> output, IExtentValue* extent)
    : tool_(tool), output_(std::move(output)) {
    double box[4] = {0, 0, 0, 0};
    // Without S_OK there is no extent: BeginEntry then passes null and the entries are read
    // unrestricted.
    if (extent != nullptr && extent->GetExtent(&box[0], &box[1], &box[2], &box[3]) == S_OK) {
        hasExtent_ = true;
        extent_ = WKSEnvelope{box[0], box[1], box[2], box[3]};
    }
}

void DsgWriterFrame::StartProgress(const std::vector<std::shared_ptr<VornDSG::DsgEntry>>& entries) {
    int64_t total = 0;
    for (const auto& entry : entries) total += entry->FeatureCount();
    ITrackCancel* cancel = tool_.RunTrackCancel();
    // Having no progressor is no failure: the later calls test the pointer, and the cancel test
    // still runs.
    if (cancel == nullptr || FAILED(cancel->GetProgressor(progressor_.Put())) || !progressor_) return;
    progressor_->PutMinRange(0);
    progressor_->PutMaxRange(static_cast<LONG>(std::min<int64_t>(total, LONG_MAX)));
    progressor_->PutPosition(0);
    progressor_->PutStepValue(1);
}

HRESULT DsgWriterFrame::CountFeature() {
    ++running_;
    // A feature is one unit of work, added to those from AddWork. At 500 units nothing happens
    // yet; the next one clears the count, moves the bar and tests for a cancel, whose result the
    // caller has to pass on.
    if (++work_ <= kWorkPerReport) return S_OK;
    work_ = 0;
    if (progressor_) progressor_->PutPosition(running_);
    return GPFunctionBase::CheckTrackCancel(tool_.RunTrackCancel(), tool_.RunMessages());
}

HRESULT DsgWriterFrame::CheckWork() {
    // No feature is counted here, so the bar may be put at the same position again.
    if (work_ <= kWorkPerReport) return S_OK;
    work_ = 0;
    if (progressor_) progressor_->PutPosition(running_);
    return GPFunctionBase::CheckTrackCancel(tool_.RunTrackCancel(), tool_.RunMessages());
}

void DsgWriterFrame::Refuse(const std::string& why) {
    ++refused_;
    // Refusals 1 to 100 get a warning each, the 101st says that there are too many, and later ones
    // are counted silently.
    if (refused_ <= kReportedRefusals) {
        GPMessageService::Add(GPMessageWarning, vorn::kMsgFeatureNotWritten,
                              BString::FromUtf8(std::to_string(running_)), BString::FromUtf8(why),
                              tool_.RunMessages());
    } else if (refused_ == kReportedRefusals + 1) {
        // The literal repeats kReportedRefusals and has to change with it.
        GPMessageService::Add(GPMessageWarning, vorn::kMsgTooManyFeatureFailures, u"100", nullptr,
                              tool_.RunMessages());
    }
}

void DsgWriterFrame::Finish() {
    if (unstored_ == 0) return;
    GPMessageService::Add(GPMessageWarning, vorn::kMsgValuesNotStored,
                          BString::FromUtf8(std::to_string(unstored_)), nullptr, tool_.RunMessages());
}

HRESULT DsgWriterFrame::BeginEntry(const std::shared_ptr<VornDSG::DsgEntry>& entry) {
    std::shared_ptr<features::SpatialReference> reference;
    const HRESULT hr = BuildSpatialReference(tool_, entry, &reference);
    if (FAILED(hr)) return hr;
    // A null projection means the points already are in the output's coordinates. Without the
    // reset, such an entry would keep the projection of the one before it.
    projection_.reset();
    reference_ = reference;
    if (!reference->IsSame(*output_))
        projection_ = std::make_unique<features::Projection>(reference, output_);
    // This may throw a FeatureError, at a moment when reference_ and projection_ already belong to
    // the new entry.
    envelope_ = ExtentToWKSEnvelopeZ(hasExtent_ ? &extent_ : nullptr, output_, reference);
    return S_OK;
}

VornDSG::SpatialFilter DsgWriterFrame::EntryFilter(std::vector<std::string> instanceNames,
                                                   std::vector<std::string> observationNames) const {
    return VornDSG::SpatialFilter(nullptr, VornDSG::eRelationIntersects, envelope_, std::move(instanceNames),
                                  std::move(observationNames));
}
