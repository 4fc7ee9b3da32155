/*
 * Builds the reference in two steps: the horizontal system from the entry's WKT or from code 4326,
 * then a vertical system that is attached to it. Both functions clear the caller's pointer first,
 * so nothing of an earlier entry survives a failure. A FeatureError from making either system is
 * caught here and comes out as messages and E_FAIL.
 */
#include "module/dsg_tools/DsgSpatialReference.h"

#include "module/dsg_tools/GPNetCDFDSGToFeatureClassBase.h"
#include "module/toolkit/MessageNumbers.h"
#include "platform/features/FeatureError.h"
#include "platform/gp/GPMessageService.h"
#include "platform/runtime/BString.h"

namespace {

// With a null messages pointer each report does nothing, so quiet calls and validation can share
// the code below with real runs.
struct Reporter {
    IGPMessages* messages;
    void operator()(LONG level, LONG number, const std::string& text = {}) const {
        if (messages == nullptr) return;
        const BString wide = BString::FromUtf8(text);
        GPMessageService::Add(level, number, text.empty() ? nullptr : wide.Get(), nullptr, messages);
    }
};

Reporter ReporterOf(const GPNetCDFDSGToFeatureClassBase& tool, bool quiet) {
    return Reporter{quiet ? nullptr : tool.RunMessages()};
}

}  // namespace

HRESULT BuildVerticalCoordinateSystem(const GPNetCDFDSGToFeatureClassBase& tool,
                                      const VornDSG::SpaceTime::SpaceTimeReference& spaceTime,
                                      std::shared_ptr<features::VerticalCoordinateSystem>* vertical,
                                      bool quiet) {
    const Reporter report = ReporterOf(tool, quiet);
    vertical->reset();
    // S_FALSE is no failure to FAILED(), so the caller carries on with a null vertical system.
    if (!spaceTime.bNeedVCS()) return S_FALSE;
    const auto [units, metresPerUnit] = spaceTime.ZUnits();
    if (!spaceTime.VWKT().empty()) {
        try {
            *vertical = features::VerticalCoordinateSystem::FromText(spaceTime.VWKT());
        } catch (const features::FeatureError& e) {
            report(GPMessageError, vorn::kMsgOutputNotCreated);
            report(GPMessageError, vorn::kMsgErrorWithText, e.what());
            return E_FAIL;
        }
        // Text that names something other than a vertical system: the output is written without one, which
        // is worth a warning, not an error.
        if (!*vertical) report(GPMessageWarning, vorn::kMsgOutputNotCreated);
        return S_OK;
    }
    report(GPMessageWarning, vorn::kMsgDefaultVerticalSystem);
    try {
        *vertical = features::VerticalCoordinateSystem::FromCode(spaceTime.bZUp() ? 5829 : 5831);
        // A pressure keeps its own name: its number (one, as for every unit that is no length) says nothing.
        const bool sameLength = !spaceTime.bPressureUnits() && (*vertical)->SameUnit(metresPerUnit);
        // The default's unit is replaced only when the file names a unit that differs: over a
        // metre default, feet (0.3048) are set, while metres (1.0) leave it alone. A pressure is
        // set although its number is 1, which the comparison alone would take for a metre.
        if (!units.empty() && !sameLength) (*vertical)->SetUnit(units, metresPerUnit);
    } catch (const features::FeatureError& e) {
        report(GPMessageError, vorn::kMsgErrorWithText, e.what());
        return E_FAIL;
    }
    return S_OK;
}

HRESULT BuildSpatialReference(const GPNetCDFDSGToFeatureClassBase& tool,
                              const std::shared_ptr<VornDSG::DsgEntry>& entry,
                              std::shared_ptr<features::SpatialReference>* reference, bool quiet) {
    const Reporter report = ReporterOf(tool, quiet);
    reference->reset();
    const auto spaceTime = entry->SpaceTimeReference();
    const std::string& wkt = spaceTime->WKT();
    if (wkt.empty()) report(GPMessageWarning, vorn::kMsgGeographicAssumed);
    // Kept local until the vertical system is settled, so the caller never receives a reference
    // that is half made.
    std::shared_ptr<features::SpatialReference> made;
    try {
        made = wkt.empty() ? features::SpatialReference::FromCode(4326)
                           : features::SpatialReference::FromText(wkt);
    } catch (const features::FeatureError& e) {
        report(GPMessageError, vorn::kMsgOutputNotCreated);
        report(GPMessageError, vorn::kMsgErrorWithText, entry->PathText() + ": " + e.what());
        return E_FAIL;
    }
    std::shared_ptr<features::VerticalCoordinateSystem> vertical;
    const HRESULT hr = BuildVerticalCoordinateSystem(tool, *spaceTime, &vertical, quiet);
    if (FAILED(hr)) {
        report(GPMessageError, vorn::kMsgOutputNotCreated);
        return hr;
    }
    // The vertical system may be null here, for data that need none or for text that names
    // something else.
    made->SetVertical(vertical);
    *reference = std::move(made);
    return S_OK;
}
