#pragma once
// What every sampling-geometry writer shares over one run: the running number of the features read (the
// "InstanceID" written), progress and the cancel test every 500 units of work, the count of refused
// features (warnings 3636 for the first hundred, 3637 once at the 101st), the count of field values that
// could not be stored (one warning at the end), and per entry its spatial reference, the projection into the
// output's and the analysis extent in its coordinates.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/dsg/DsgEntry.h"
#include "platform/dsg/SpatialFilter.h"
#include "platform/features/Projection.h"
#include "platform/features/SpatialReference.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/ITrackCancel.h"
#include "platform/runtime/WKSGeometry.h"

class GPNetCDFDSGToFeatureClassBase;

class DsgWriterFrame {
  public:
    DsgWriterFrame(const GPNetCDFDSGToFeatureClassBase& tool,
                   std::shared_ptr<const features::SpatialReference> output, IExtentValue* extent);

    // The progressor's range: the features of every entry.
    void StartProgress(const std::vector<std::shared_ptr<VornDSG::DsgEntry>>& entries);
    // One more feature read: its running number is taken, and progress and the cancel test run when due.
    HRESULT CountFeature();
    void AddWork(int units) { work_ += units; }
    // Progress and the cancel test when the work since the last report is due, also inside one long
    // feature.
    HRESULT CheckWork();
    int32_t RunningNumber() const { return running_; }

    // The current feature's geometry was not taken by the output: it is named by the "InstanceID" it would
    // have had, the gap in the output's numbers.
    void Refuse(const std::string& why);
    void CountUnstoredValue() { ++unstored_; }
    // The closing warning about values left null.
    void Finish();

    // Per entry: its reference, whether points must be projected, the extent in its coordinates.
    HRESULT BeginEntry(const std::shared_ptr<VornDSG::DsgEntry>& entry);
    const features::Projection* EntryProjection() const { return projection_.get(); }
    const WKSEnvelopeZ& EntryEnvelope() const { return envelope_; }
    const std::shared_ptr<features::SpatialReference>& EntryReference() const { return reference_; }
    // The current entry's cursor filter: its analysis extent and the variables read.
    VornDSG::SpatialFilter EntryFilter(std::vector<std::string> instanceNames,
                                       std::vector<std::string> observationNames) const;

  private:
    const GPNetCDFDSGToFeatureClassBase& tool_;
    std::shared_ptr<const features::SpatialReference> output_;
    bool hasExtent_ = false;
    WKSEnvelope extent_;
    ComPtr<IStepProgressor> progressor_;
    int32_t running_ = 0;
    int32_t work_ = 0;
    int32_t refused_ = 0;
    int64_t unstored_ = 0;
    std::unique_ptr<features::Projection> projection_;
    std::shared_ptr<features::SpatialReference> reference_;
    WKSEnvelopeZ envelope_;
};
