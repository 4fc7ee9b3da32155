/*
 * Walks the features of one entry in file order and fills the caller's record with the next one.
 * Next picks the feature, FillBase sets its identifier and instance values, and the profile and
 * trajectory fillers take observations either from decoder_ or, when it has none, through Locate,
 * Source and the runs. Observations sets nObs_, kept_ and runs_, on which ReadDoubles and
 * ReadArray then depend for that same feature. The walk goes forward only, because the start of a
 * contiguous ragged feature is a running sum of counts.
 */
#include "platform/dsg/DsgFeatureCursor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/dsg/DsgEntry.h"
#include "platform/dsg/DsgException.h"

namespace VornDSG {

using VornNetCDFDSG::Representation;

namespace {

constexpr size_t kFeatureBlock = 4096;  // features per block of instance values
// One feature's observations are held at once (the records carry them); a file claiming more is refused.
constexpr size_t kMaxFeatureObservations = size_t{1} << 25;
// Also the limit above which a buffer counts as long and is given up after use.
constexpr size_t kWindow = size_t{1} << 16;  // elements read ahead
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

DsgFeatureCursor::DsgFeatureCursor(std::shared_ptr<const DsgEntry> entry, const SpatialFilter& filter,
                                   size_t indexBudget)
    : entry_(std::move(entry)), filter_(filter) {
    // Holding the file here keeps ReleaseFile on the entry from closing it while the cursor lives.
    file_ = entry_->File();
    const VornNetCDFDSG::DsgLayout& layout = entry_->Layout();
    const DsgEntry::Coordinates& c = entry_->Coords();
    type_ = layout.featureType;
    featureCount_ = layout.instanceCount;
    // A synthetic identifier has no values to read, so id_.var stays null and FillBase uses the
    // feature number.
    if (!entry_->IdentifierVariable()->IsSynthetic()) id_.var = entry_->IdentifierVariable();
    // Columns hold one value per feature. A trajectory has its x and y at the observations, so
    // these stay unbound and TrajectoryPoints reads them.
    if (type_ != eTrajectory) {
        x_.var = c.x;
        y_.var = c.y;
    }
    if (type_ == ePoint || type_ == eTimeSeries) z_.var = c.z;
    if (type_ == ePoint || type_ == eProfile) t_.var = c.t;
    count_.var = c.count;
    // The coordinate that varies along a feature: z down a profile, time for series and
    // trajectories, none for points. Its values decide which observations are kept.
    obsCoordinate_ = type_ == eProfile ? c.z : type_ == ePoint ? nullptr : c.t;
    for (const std::string& name : filter_.InstanceNames()) {
        Column column;
        column.var = entry_->VariableByName(name);
        instance_.push_back(std::move(column));
    }
    for (const std::string& name : filter_.ObservationNames()) {
        observation_.push_back(entry_->ObservationVariableByName(name));
    }
    if (layout.representation == Representation::IndexedRagged) {
        indexed_ = std::make_unique<IndexedRaggedPositions>(*c.index, featureCount_,
                                                            entry_->Schema().DimLength(layout.obsDim),
                                                            indexBudget, kMaxFeatureObservations);
        // Every variable read at the observations: the coordinates first, then those the filter names.
        std::vector<const Variable*> spooled;
        for (const Variable* v :
             {obsCoordinate_.get(), type_ == eTrajectory ? c.x.get() : nullptr,
              type_ == eTrajectory ? c.y.get() : nullptr, type_ == eTrajectory ? c.z.get() : nullptr}) {
            if (v) spooled.push_back(v);
        }
        for (const auto& v : observation_) spooled.push_back(v.get());
        indexed_->Spool(entry_->Schema(), spooled, false);
        if (const auto counts = entry_->IndexCounts()) indexed_->UseCounts(*counts);
        if (obsCoordinate_) {
            std::vector<const Variable*> observations;
            for (const auto& v : observation_) observations.push_back(v.get());
            const bool trajectory = type_ == eTrajectory;
            decoder_ = std::make_unique<ObservationDecoder>(
                *obsCoordinate_, trajectory ? c.x.get() : nullptr, trajectory ? c.y.get() : nullptr,
                trajectory ? c.z.get() : nullptr, std::move(observations));
            // The look-ahead in StartDecoder runs through a whole batch. Separate columns keep it
            // from displacing the blocks that x_ and y_ hold for the current feature.
            planX_.var = x_.var;
            planY_.var = y_.var;
        }
    }
    sequential_ = layout.representation == Representation::ContiguousRagged ||
                  layout.representation == Representation::SingleInstance;
}

// Returns where elements first to first + n of an observation variable lie in memory, trying the
// current window, then the one read ahead, then both together, and reading the file only when none
// of these covers the request.
DsgFeatureCursor::Slice DsgFeatureCursor::Windowed(const Variable& var, size_t first, size_t n) {
    Window* w = nullptr;
    for (Window& candidate : windows_) {
        if (candidate.var == &var) w = &candidate;
    }
    if (!w) {
        w = &windows_.emplace_back();
        w->var = &var;
    }
    const size_t end = first + n, windowEnd = w->first + w->count;
    if (w->count != 0 && first >= w->first && end <= windowEnd) return {&w->block, first - w->first};
    // AheadRead comes first in the test because it waits for a pending job: past this point no job
    // is still writing to the ahead block, so it can be swapped or replaced.
    if (AheadRead(*w) && end <= w->aheadFirst + w->aheadCount) {
        if (first >= w->aheadFirst) {  // on to the window read ahead
            std::swap(w->block, w->ahead);
            w->first = w->aheadFirst;
            w->count = w->aheadCount;
            w->aheadRead = false;
            ReadAheadAfter(*w);
            return {&w->block, first - w->first};
        }
        // The request straddles both windows and is returned in two parts. With windows 0 to 65535
        // and 65536 to 131071, first 65000 and n 1000 give 536 elements here and 464 from the
        // start of the ahead block.
        if (w->count != 0 && first >= w->first && windowEnd == w->aheadFirst) {
            return {&w->block, first - w->first, windowEnd - first, &w->ahead};
        }
    }
    const size_t length = entry_->Schema().DimLength(entry_->Layout().obsDim);
    w->first = first;
    // At least a full window, more for a longer feature, never past the dimension. The subtraction
    // needs first to be no greater than length, which Locate has checked for ragged counts.
    w->count = std::min(std::max(n, kWindow), length - first);
    w->aheadRead = false;
    var.Read(*file_, entry_->Schema(), {w->first}, {w->count}, w->block);
    ReadAheadAfter(*w);
    return {&w->block, 0};
}

// Waits for a job still pending and keeps its outcome in aheadRead. A failed job only makes the
// window unavailable.
bool DsgFeatureCursor::AheadRead(Window& w) {
    if (w.pending.valid()) {
        try {
            w.pending.get();
            w.aheadRead = true;
        } catch (...) {
            // Read again where it is needed, so that a fault is reported only for values the reader asks for.
            w.aheadRead = false;
        }
    }
    return w.aheadRead;
}

// Callers clear aheadRead beforehand, so at the end of the dimension, where no job starts, the old
// ahead block is not mistaken for a current one.
void DsgFeatureCursor::ReadAheadAfter(Window& w) {
    const size_t length = entry_->Schema().DimLength(entry_->Layout().obsDim);
    const size_t next = w.first + w.count;
    if (next >= length) return;
    if (!ahead_) ahead_ = std::make_unique<ReadAhead>();
    w.aheadFirst = next;
    w.aheadCount = std::min(kWindow, length - next);
    if (w.ahead.count > kWindow) w.ahead = VornNetCDFDSG::RawBlock();  // a long feature's, swapped out
    const Variable* var = w.var;
    VornNetCDFDSG::NcFile* file = file_.get();
    const VornNetCDFDSG::NcSchema* schema = &entry_->Schema();
    VornNetCDFDSG::RawBlock* into = &w.ahead;
    const size_t start = w.aheadFirst, count = w.aheadCount;
    // The job copies raw pointers and keeps nothing alive: the variable, file, schema and window
    // must outlive it, and the ahead block belongs to the job until AheadRead has collected it.
    w.pending = ahead_->Submit([=] { var->Read(*file, *schema, {start}, {count}, *into); });
}

// Values of a variable for the batch last selected, so Select for the feature has to come first.
// Spooled values are used where there are some; otherwise the variable is gathered once per batch
// and reused for the batch's other features.
const VornNetCDFDSG::RawBlock& DsgFeatureCursor::GatheredValues(const Variable& var) {
    if (const VornNetCDFDSG::RawBlock* spooled = indexed_->SpooledValues(var)) return *spooled;
    Gathered* g = nullptr;
    for (Gathered& candidate : gathered_) {
        if (candidate.var == &var) g = &candidate;
    }
    if (!g) {
        g = &gathered_.emplace_back();
        g->var = &var;
    }
    if (g->batch != indexed_->BatchId()) {
        indexed_->Gather(*file_, entry_->Schema(), var, g->block);
        g->batch = indexed_->BatchId();
    }
    return g->block;
}

// Hands out feature i as decoded in advance, or null when the caller has to read it directly. A
// fault met while decoding is rethrown here, when its feature is reached, not earlier.
ObservationDecoder::Decoded* DsgFeatureCursor::DecodedAhead(size_t i) {
    if (!decoder_) return nullptr;
    if (!decoder_->Running() || i < decodedFirst_ || i >= decodedEnd_) {
        // Nothing reads the batch's values any more once it has stopped: another batch may load.
        decoder_->Stop();
        indexed_->Select(*file_, entry_->Schema(), i);
        // This batch has had its one attempt, so the decoder is not started for it again and the
        // feature is read directly.
        if (indexed_->BatchId() == decodedBatch_) return nullptr;
        decodedBatch_ = indexed_->BatchId();
        StartDecoder(i);
    }
    ObservationDecoder::Decoded* ahead = decoder_->Take(i);
    if (ahead && ahead->fault) std::rethrow_exception(ahead->fault);
    return ahead;
}

void DsgFeatureCursor::StartDecoder(size_t i) {
    // An empty range is what remains if the start is given up below. Each later feature then fails
    // the range test in DecodedAhead and goes through Select again.
    decodedFirst_ = decodedEnd_ = 0;
    // Only values read back whole with the batch: gathering them here would read the file before the
    // features that need them are reached.
    std::vector<const VornNetCDFDSG::RawBlock*> blocks;
    const DsgEntry::Coordinates& c = entry_->Coords();
    const bool trajectory = type_ == eTrajectory;
    // The blocks follow the order in which the constructor gave the decoder its variables, with an
    // absent z left out of the list.
    for (const Variable* v : {obsCoordinate_.get(), trajectory ? c.x.get() : nullptr,
                              trajectory ? c.y.get() : nullptr, trajectory ? c.z.get() : nullptr}) {
        if (v) blocks.push_back(indexed_->SpooledValues(*v));
    }
    for (const auto& v : observation_) blocks.push_back(indexed_->SpooledValues(*v));
    if (std::find(blocks.begin(), blocks.end(), nullptr) != blocks.end()) return;
    const size_t end = indexed_->BatchEnd();
    std::vector<ObservationDecoder::Item> items;
    for (size_t f = i; f < end; ++f) {
        // Features the filter excludes are not worth decoding, as Next skips them too. A
        // trajectory cannot be judged until its points are known, so all of them stay in.
        if (!trajectory && filter_.bRestricted()) {
            try {
                if (!filter_.Contains(Number(planX_, f), Number(planY_, f))) continue;
            } catch (...) {
                break;  // reported when the feature is reached
            }
        }
        // The start of the following feature ends this one: starts of 5 and 12 make 7
        // observations. Features longer than kLongest get no item and are read directly.
        const size_t first = indexed_->FirstInBatch(f), n = indexed_->FirstInBatch(f + 1) - first;
        if (n <= ObservationDecoder::kLongest) items.push_back({f, first, n});
    }
    if (!decoder_->Start(std::move(items), std::move(blocks))) return;
    // The range starts at the feature asked for, not at the start of the batch, since the cursor
    // does not go back.
    decodedFirst_ = i;
    decodedEnd_ = end;
}

std::shared_ptr<Feature> DsgFeatureCursor::NewRecord() const {
    switch (type_) {
        case ePoint:
            return std::make_shared<PointFeature>();
        case eTrajectory:
            return std::make_shared<TrajectoryFeature>();
        // Time series share the profile record; FillProfile tells the two apart by type_.
        default:
            return std::make_shared<ProfileFeature>();
    }
}

// Makes the column's block cover feature i. A block starts at the feature asked for, not at a
// multiple of its size: feature 5000 loads 5000 to 9095, or up to the last feature.
void DsgFeatureCursor::Load(Column& column, size_t i) {
    if (column.count != 0 && i >= column.first && i < column.first + column.count) return;
    const Variable& var = *column.var;
    if (var.ElementDims().empty()) {  // one value for the single instance
        var.Read(*file_, entry_->Schema(), {}, {}, column.block);
        column.first = 0;
        // With first at 0, this count makes every later feature a hit, so the single value is read
        // once.
        column.count = std::numeric_limits<size_t>::max();
        return;
    }
    column.first = i;
    column.count = std::min(kFeatureBlock, featureCount_ - i);
    var.Read(*file_, entry_->Schema(), {column.first}, {column.count}, column.block);
}

System::NcVariant DsgFeatureCursor::Value(Column& column, size_t i) {
    Load(column, i);
    return column.var->Decode(column.block, column.var->ElementDims().empty() ? 0 : i - column.first);
}

// An unbound column gives NaN, which lets callers ask for a coordinate the file lacks without
// testing for it.
double DsgFeatureCursor::Number(Column& column, size_t i) {
    if (!column.var) return kNaN;
    Load(column, i);
    return column.var->DecodeDouble(column.block, column.var->ElementDims().empty() ? 0 : i - column.first);
}

// Sets obsFirst_ and nObs_ for feature i, and fails before anything is allocated for a feature
// over the limit. For indexed files that limit was handed to indexed_ at construction.
void DsgFeatureCursor::Locate(size_t i) {
    const VornNetCDFDSG::DsgLayout& layout = entry_->Layout();
    const size_t obsLength = entry_->Schema().DimLength(layout.obsDim);
    auto check = [&](size_t n) {
        if (n > kMaxFeatureObservations) {
            file_->Fail("feature " + std::to_string(i) + " has " + std::to_string(n) +
                        " observations, more than the " + std::to_string(kMaxFeatureObservations) +
                        " the reader holds at once");
        }
    };
    switch (layout.representation) {
        case Representation::ContiguousRagged: {
            // Adds up the counts of all features before i, including those the filter skipped; a
            // missing count adds nothing. With counts 3, missing, 5, 2, feature 3 starts at 3 + 5
            // = 8 and covers observations 8 and 9. An earlier feature cannot be located
            // afterwards.
            while (raggedNext_ < i) {
                const double n = Number(count_, raggedNext_++);
                if (!std::isnan(n)) raggedStart_ += static_cast<size_t>(n);
            }
            const double n = Number(count_, i);
            const size_t count = std::isnan(n) ? 0 : static_cast<size_t>(n);
            // Comparing against the remainder avoids a sum that could overflow, and the first test
            // keeps the subtraction from wrapping below zero.
            if (raggedStart_ > obsLength || count > obsLength - raggedStart_) {
                file_->Fail("ragged counts overrun the observation dimension");
            }
            check(count);
            obsFirst_ = raggedStart_;
            nObs_ = count;
            break;
        }
        case Representation::IndexedRagged:
            // Not used as a position for indexed files: Source takes the start from FirstInBatch
            // instead.
            obsFirst_ = 0;
            nObs_ = indexed_->Select(*file_, entry_->Schema(), i);
            break;
        default:
            check(obsLength);
            obsFirst_ = 0;
            nObs_ = obsLength;
            break;
    }
}

// Finds the raw values of feature i, which Locate must have located. The slice points into buffers
// that later reads reuse, so it has to be decoded before the next variable is asked for.
DsgFeatureCursor::Slice DsgFeatureCursor::Source(const Variable& var, size_t i) {
    if (indexed_) return {&GatheredValues(var), indexed_->FirstInBatch(i)};
    const std::vector<int>& dims = var.ElementDims();
    if (dims.size() == 2) {
        // A row of a multidimensional array, or a column where the observation dimension comes first.
        if (dims[0] == entry_->Layout().instanceDim) {
            var.Read(*file_, entry_->Schema(), {i, 0}, {1, nObs_}, obsBlock_);
        } else {
            var.Read(*file_, entry_->Schema(), {0, i}, {nObs_, 1}, obsBlock_);
        }
        return {&obsBlock_, 0};
    }
    return Windowed(var, obsFirst_, nObs_);
}

// Calls f for each block that part of a slice touches, passing the block, the element to start at,
// the number of elements and their offset in the output. With 536 elements in the first block, a
// run from 500 of 100 gives 36 at output 0, then 64 from the start of the rest at output 36.
template <typename F>
void DsgFeatureCursor::ForPieces(const Slice& s, size_t first, size_t n, F f) {
    if (first < s.length) {
        const size_t here = std::min(n, s.length - first);
        f(*s.block, s.offset + first, here, size_t{0});
        if (here == n) return;
        f(*s.rest, size_t{0}, n - here, here);
        return;
    }
    f(*s.rest, first - s.length, n, size_t{0});
}

// Packs the kept observations of one variable without gaps. Runs of 3 from 0 and 2 from 5 fill
// outputs 0 to 2 and 3 to 4, so entry k of every variable belongs to the same observation.
void DsgFeatureCursor::ReadDoubles(const Variable& var, size_t i, std::vector<double>& out) {
    out.resize(kept_);
    const Slice s = Source(var, i);
    size_t at = 0;
    for (const Run& run : runs_) {
        ForPieces(s, run.first, run.count,
                  [&](const VornNetCDFDSG::RawBlock& b, size_t e, size_t n, size_t d) {
                      var.DecodeDoubles(b, e, n, out.data() + at + d);
                  });
        at += run.count;
    }
    ReleaseLongRead(var);
}

void DsgFeatureCursor::ReadArray(const Variable& var, size_t i, System::NcVariantArray& out) {
    const Slice s = Source(var, i);
    var.StartArray(*s.block, kept_, out);
    size_t at = 0;
    for (const Run& run : runs_) {
        ForPieces(s, run.first, run.count,
                  [&](const VornNetCDFDSG::RawBlock& b, size_t e, size_t n, size_t d) {
                      var.DecodeRun(b, e, n, out, at + d);
                  });
        at += run.count;
    }
    // Comes after the last run, once all values of the array are in place.
    out.Recount();
    ReleaseLongRead(var);
}

// Reads the coordinate of all the feature's observations and derives from it the runs to keep. It
// must precede ReadDoubles and ReadArray for the feature; callers then index coordinate_ by kept
// position.
void DsgFeatureCursor::Observations(size_t i) {
    Locate(i);
    coordinate_.resize(nObs_);
    const Slice s = Source(*obsCoordinate_, i);
    ForPieces(s, 0, nObs_, [&](const VornNetCDFDSG::RawBlock& b, size_t e, size_t n, size_t d) {
        obsCoordinate_->DecodeDoubles(b, e, n, coordinate_.data() + d);
    });
    // Only after decoding, because the slice points into the block this may free.
    ReleaseLongRead(*obsCoordinate_);
    kept_ = ObservationDecoder::KeepObserved(coordinate_, runs_);
}

void DsgFeatureCursor::FillBase(Feature& record, size_t i) {
    record.SetInstanceID(static_cast<int64_t>(i));
    if (id_.var) {
        record.MutableOID() = Value(id_, i);
    } else if (entry_->IdentifierVariable()->UnpackedType() == NC_INT64) {
        record.MutableOID() = static_cast<int64_t>(i);
    } else {
        record.MutableOID() = static_cast<int32_t>(i);
    }
    std::vector<System::NcVariant>& values = record.MutableInstanceValues();
    values.resize(instance_.size());
    for (size_t k = 0; k < instance_.size(); ++k) values[k] = Value(instance_[k], i);
}

void DsgFeatureCursor::FillPoint(PointFeature& record, size_t i) {
    FillBase(record, i);
    // Coordinates the file lacks come out as NaN.
    record.wksPointZ = WKSPointZ{Number(x_, i), Number(y_, i), Number(z_, i)};
    record.dTime = Number(t_, i);
}

void DsgFeatureCursor::FillProfile(ProfileFeature& record, size_t i) {
    FillBase(record, i);
    // Has to come before Observations, which is needed only when nothing was decoded ahead and
    // which prepares the runs that FillArrays reads by.
    ObservationDecoder::Decoded* ahead = DecodedAhead(i);
    if (!ahead) Observations(i);
    record.wksProfile.X = Number(x_, i);
    record.wksProfile.Y = Number(y_, i);
    // The record's old storage serves the next feature.
    record.wksProfile.levels.swap(ahead ? ahead->coordinate : coordinate_);
    record.wksProfile.cLevels = static_cast<int32_t>(record.wksProfile.levels.size());
    // The coordinate that is constant over the feature: z for a time series, time for a profile.
    record.dScalar = type_ == eTimeSeries ? Number(z_, i) : Number(t_, i);
    FillArrays(record.MutableObservationValues(), i, ahead);
}

void DsgFeatureCursor::FillArrays(std::vector<System::NcVariantArray>& arrays, size_t i,
                                  ObservationDecoder::Decoded* ahead) {
    arrays.resize(observation_.size());
    for (size_t k = 0; k < observation_.size(); ++k) {
        if (ahead) {
            std::swap(arrays[k], ahead->arrays[k]);
        } else {
            ReadArray(*observation_[k], i, arrays[k]);
        }
    }
    // After the swaps this item holds the record's former arrays, which may be large, so they are
    // trimmed only now.
    if (ahead) ObservationDecoder::DropLarge(*ahead);
}

void DsgFeatureCursor::FillTrajectory(TrajectoryFeature& record, size_t i) {
    FillBase(record, i);
    auto& points = record.wksTrajectory.points;
    ObservationDecoder::Decoded* ahead = DecodedAhead(i);
    if (ahead) {
        points.swap(ahead->points);
    } else {
        TrajectoryPoints(i, points);
    }
    // An unrestricted filter meets everything. Otherwise one vertex inside or one segment crossing
    // is enough: for an area from 4 to 6 on both axes, a track from 0, 0 to 10, 10 has no vertex
    // inside but its segment crosses. A track without points does not meet a restricted filter.
    bool meets = !filter_.bRestricted();
    for (size_t k = 0; k < points.size() && !meets; ++k) {
        if (filter_.Contains(points[k].X, points[k].Y)) meets = true;
        if (!meets && k > 0 &&
            filter_.SegmentMeets(points[k - 1].X, points[k - 1].Y, points[k].X, points[k].Y))
            meets = true;
    }
    record.wksTrajectory.cPoints = static_cast<int32_t>(points.size());
    // Unlike other kinds, a trajectory outside the filter is still returned by Next, filled in and
    // marked to be passed over.
    record.SetPassOver(!meets);
    FillArrays(record.MutableObservationValues(), i, ahead);
}

void DsgFeatureCursor::TrajectoryPoints(size_t i, std::vector<SpaceTime::WKSPointZT>& points) {
    Observations(i);
    const DsgEntry::Coordinates& c = entry_->Coords();
    // One coordinate at a time through one scratch column, so that a long trajectory is held as its points
    // and one column more.
    points.resize(kept_);
    ReadDoubles(*c.x, i, scratch_);
    for (size_t k = 0; k < kept_; ++k) points[k].X = scratch_[k];
    ReadDoubles(*c.y, i, scratch_);
    for (size_t k = 0; k < kept_; ++k) points[k].Y = scratch_[k];
    if (c.z) ReadDoubles(*c.z, i, scratch_);
    for (size_t k = 0; k < kept_; ++k) {
        // Without a z variable scratch_ still holds the y values, so it must not be read here.
        points[k].Z = c.z ? scratch_[k] : kNaN;
        points[k].T = coordinate_[k];
    }
}

// A feature longer than the read-ahead window was decoded through columns of its length; its raw values went
// as each variable was decoded (ReleaseLongRead), the columns go once the record holds its values.
void DsgFeatureCursor::ReleaseLongColumns() {
    // Swapping with an empty vector frees the memory; clearing would keep the capacity.
    if (scratch_.capacity() > kWindow) std::vector<double>().swap(scratch_);
    if (coordinate_.capacity() > kWindow) std::vector<double>().swap(coordinate_);
}

void DsgFeatureCursor::ReleaseLongRead(const Variable& var) {
    if (obsBlock_.count > kWindow) obsBlock_ = VornNetCDFDSG::RawBlock();
    for (Window& w : windows_) {
        if (w.var != &var || w.count <= kWindow) continue;
        // A zero count makes Windowed miss this window, while the one read ahead stays usable for
        // the next feature.
        w.count = 0;
        w.block = VornNetCDFDSG::RawBlock();
    }
}

// Fills record with the next feature and returns true, or returns false at the end without filling
// it. The kind of record is checked before the position moves, so a wrong record costs no feature.
bool DsgFeatureCursor::Next(Feature& record) {
    PointFeature* point = dynamic_cast<PointFeature*>(&record);
    ProfileFeature* profile = dynamic_cast<ProfileFeature*>(&record);
    TrajectoryFeature* trajectory = dynamic_cast<TrajectoryFeature*>(&record);
    const bool fits = type_ == ePoint        ? point != nullptr
                      : type_ == eTrajectory ? trajectory != nullptr
                                             : profile != nullptr;
    if (!fits) throw Exception(entry_->PathText(), "cursor given a feature record of another kind");
    while (next_ < featureCount_) {
        // The position advances before the feature is read, so after an exception the next call
        // continues with the following feature.
        const size_t i = next_++;
        // The plan position is tested before any observations are read, which keeps excluded
        // features cheap.
        if (type_ != eTrajectory && !filter_.Contains(Number(x_, i), Number(y_, i))) continue;
        if (point) {
            FillPoint(*point, i);
        } else if (profile) {
            FillProfile(*profile, i);
            ReleaseLongColumns();
        } else {
            FillTrajectory(*trajectory, i);
            ReleaseLongColumns();
        }
        return true;
    }
    return false;
}

bool DsgFeatureCursor::Next(const std::shared_ptr<Feature>& record) {
    if (!record) throw Exception(entry_->PathText(), "cursor given no feature record");
    return Next(*record);
}

}  // namespace VornDSG
