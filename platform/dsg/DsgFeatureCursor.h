#pragma once
// A forward cursor over the features of one entry that pass a spatial filter. It refills one record per Next;
// instance values are read in blocks of features and observation values in blocks per feature, so that memory
// stays flat however many features and observations a file holds.

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <vector>

#include "platform/dsg/Feature.h"
#include "platform/dsg/IndexedRaggedPositions.h"
#include "platform/dsg/NcFile.h"
#include "platform/dsg/ObservationDecoder.h"
#include "platform/dsg/ReadAhead.h"
#include "platform/dsg/SpatialFilter.h"
#include "platform/dsg/Variable.h"

namespace VornDSG {

class DsgEntry;

class DsgFeatureCursor {
  public:
    // Observation positions an indexed ragged file's cursor holds at once. Each position holds its values
    // of every variable read, so the budget sets the cursor's memory; a smaller one costs more, shorter reads
    // where the features' observations are spread over the file.
    static constexpr size_t kIndexBudget = size_t{1} << 17;

    // Throws when the filter names a variable the entry lacks or the file cannot be read.
    DsgFeatureCursor(std::shared_ptr<const DsgEntry> entry, const SpatialFilter& filter,
                     size_t indexBudget = kIndexBudget);

    // A record of the entry's kind: PointFeature, ProfileFeature (profiles and time-series stations) or
    // TrajectoryFeature.
    std::shared_ptr<Feature> NewRecord() const;
    // Refills the record with the next feature; false after the last. Throws for a record of another kind.
    bool Next(Feature& record);
    bool Next(const std::shared_ptr<Feature>& record);

  private:
    // One variable with a value per feature, read in blocks of features.
    struct Column {
        std::shared_ptr<const Variable> var;
        VornNetCDFDSG::RawBlock block;
        size_t first = 0;
        size_t count = 0;
    };
    void Load(Column& column, size_t i);
    System::NcVariant Value(Column& column, size_t i);
    double Number(Column& column, size_t i);

    // Finds the observation slots of feature i: nObs_ of them, from obsFirst_ along the observation
    // dimension (contiguous ragged, single instance, multidimensional) or in the indexed batch.
    void Locate(size_t i);
    // A variable's values at feature i's slots: nObs_ consecutive elements of a block from an offset, the
    // first `length` of them there and the rest from the start of a second block (where the feature's
    // observations run from one window into the next).
    struct Slice {
        const VornNetCDFDSG::RawBlock* block;
        size_t offset;
        size_t length = static_cast<size_t>(-1);
        const VornNetCDFDSG::RawBlock* rest = nullptr;
    };
    Slice Source(const Variable& var, size_t i);
    // Calls f(block, element, n, at) for the pieces of slots [first, first + n) of a slice, at counting from
    // the first slot.
    template <typename F>
    static void ForPieces(const Slice& s, size_t first, size_t n, F f);
    // A variable's values at feature i's observations (runs_).
    void ReadDoubles(const Variable& var, size_t i, std::vector<double>& out);
    void ReadArray(const Variable& var, size_t i, System::NcVariantArray& out);
    // Feature i's observations, as runs of its slots, and their coordinate values.
    void Observations(size_t i);

    void ReleaseLongColumns();
    // Drops the raw values of one variable read whole for a feature longer than the window, once decoded, so
    // that a long feature is never held as every variable's raw values beside its decoded ones.
    void ReleaseLongRead(const Variable& var);
    void FillBase(Feature& record, size_t i);
    void FillPoint(PointFeature& record, size_t i);
    void FillProfile(ProfileFeature& record, size_t i);
    void FillTrajectory(TrajectoryFeature& record, size_t i);
    // A record's observation values of feature i: those decoded ahead where there are (ahead), else read
    // here.
    void FillArrays(std::vector<System::NcVariantArray>& arrays, size_t i,
                    ObservationDecoder::Decoded* ahead);
    // Decodes trajectory i's points here.
    void TrajectoryPoints(size_t i, std::vector<SpaceTime::WKSPointZT>& points);

    std::shared_ptr<const DsgEntry> entry_;
    std::shared_ptr<VornNetCDFDSG::NcFile> file_;
    SpatialFilter filter_;
    eFeatureType type_;
    size_t featureCount_ = 0;
    size_t next_ = 0;

    Column id_, x_, y_, z_, t_, count_;
    std::vector<Column> instance_;
    std::vector<std::shared_ptr<const Variable>> observation_;
    std::shared_ptr<const Variable> obsCoordinate_;  // time (time series, trajectories) or z (profiles)

    // Contiguous ragged: the first observation of the feature about to be read.
    size_t raggedStart_ = 0;
    size_t raggedNext_ = 0;  // feature whose start raggedStart_ is
    // Indexed ragged: observations grouped by feature, a batch of features at a time, and the values of the
    // variables read so far at the batch's observations.
    std::unique_ptr<IndexedRaggedPositions> indexed_;
    struct Gathered {
        const Variable* var = nullptr;
        VornNetCDFDSG::RawBlock block;
        size_t batch = 0;
    };
    const VornNetCDFDSG::RawBlock& GatheredValues(const Variable& var);
    std::vector<Gathered> gathered_;
    // Feature i's observation values as the decoder's threads decoded them ahead, which they do for each
    // batch that holds every variable read; null where the cursor decodes them itself.
    ObservationDecoder::Decoded* DecodedAhead(size_t i);
    // Starts decoding the features of the batch from i that the filter takes, from the batch's values.
    void StartDecoder(size_t i);
    // After the indexed batch and its gathered values, so that it stops before the values it decodes go.
    std::unique_ptr<ObservationDecoder> decoder_;
    size_t decodedBatch_ = 0;
    size_t decodedFirst_ = 0, decodedEnd_ = 0;  // the features it decodes
    Column planX_, planY_;                      // for the filter's test of the features ahead

    size_t obsFirst_ = 0;
    size_t nObs_ = 0;
    using Run = ObservationDecoder::Run;
    std::vector<Run> runs_;  // the slots (relative to the feature's first) that hold observations
    size_t kept_ = 0;        // observations in runs_
    std::vector<double> coordinate_;
    std::vector<double> scratch_;  // one coordinate of a trajectory's observations
    VornNetCDFDSG::RawBlock obsBlock_;

    // Observations stored in feature order (contiguous ragged, single instance) are read in windows, so that
    // short features do not cost one read each, and the window after each one is read ahead on a thread of
    // its own while the features of the one before are decoded.
    struct Window {
        const Variable* var = nullptr;
        VornNetCDFDSG::RawBlock block;
        size_t first = 0;
        size_t count = 0;
        VornNetCDFDSG::RawBlock ahead;
        size_t aheadFirst = 0;
        size_t aheadCount = 0;
        std::future<void> pending;
        bool aheadRead = false;
    };
    Slice Windowed(const Variable& var, size_t first, size_t n);
    // Waits for the window read ahead; false when there is none or it could not be read.
    bool AheadRead(Window& w);
    void ReadAheadAfter(Window& w);
    bool sequential_ = false;
    std::deque<Window> windows_;  // a deque, so that a window being read ahead into stays where it is
    // Last, so that it stops (and its job under way ends) before the blocks it reads into go.
    std::unique_ptr<ReadAhead> ahead_;
};

}  // namespace VornDSG
