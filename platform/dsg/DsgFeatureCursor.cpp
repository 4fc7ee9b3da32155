#include "platform/dsg/DsgFeatureCursor.h"

#include <cmath>
#include <limits>

#include "platform/dsg/DsgEntry.h"
#include "platform/dsg/DsgException.h"

namespace VornDSG {

using VornNetCDFDSG::Representation;

namespace {

constexpr size_t kFeatureBlock = 4096;        // features per block of instance values
constexpr size_t kGap = 64;                   // positions this close are read together, the gap with them
constexpr size_t kMaxRead = size_t{1} << 20;  // elements per observation read
// One feature's observations are held at once (the records carry them); a file claiming more is refused.
constexpr size_t kMaxFeatureObservations = size_t{1} << 25;
constexpr size_t kWindow = size_t{1} << 16;  // elements read ahead
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

DsgFeatureCursor::DsgFeatureCursor(std::shared_ptr<const DsgEntry> entry, const SpatialFilter& filter,
                                   size_t indexBudget)
    : entry_(std::move(entry)), filter_(filter) {
    file_ = entry_->File();
    const VornNetCDFDSG::DsgLayout& layout = entry_->Layout();
    const DsgEntry::Coordinates& c = entry_->Coords();
    type_ = layout.featureType;
    featureCount_ = layout.instanceCount;
    if (!entry_->IdentifierVariable()->IsSynthetic()) id_.var = entry_->IdentifierVariable();
    if (type_ != eTrajectory) {
        x_.var = c.x;
        y_.var = c.y;
    }
    if (type_ == ePoint || type_ == eTimeSeries) z_.var = c.z;
    if (type_ == ePoint || type_ == eProfile) t_.var = c.t;
    count_.var = c.count;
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
    }
    sequential_ = layout.representation == Representation::ContiguousRagged ||
                  layout.representation == Representation::SingleInstance;
}

const VornNetCDFDSG::RawBlock& DsgFeatureCursor::Windowed(const Variable& var, size_t first, size_t n,
                                                          size_t& offset) {
    Window* w = nullptr;
    for (Window& candidate : windows_) {
        if (candidate.var == &var) w = &candidate;
    }
    if (!w) {
        windows_.emplace_back();
        w = &windows_.back();
        w->var = &var;
    }
    if (w->count == 0 || first < w->first || first + n > w->first + w->count) {
        const size_t length = entry_->Schema().DimLength(entry_->Layout().obsDim);
        w->first = first;
        w->count = std::min(std::max(n, kWindow), length - first);
        var.Read(*file_, entry_->Schema(), {w->first}, {w->count}, w->block);
    }
    offset = first - w->first;
    return w->block;
}

const VornNetCDFDSG::RawBlock& DsgFeatureCursor::GatheredValues(const Variable& var) {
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

std::shared_ptr<Feature> DsgFeatureCursor::NewRecord() const {
    switch (type_) {
        case ePoint:
            return std::make_shared<PointFeature>();
        case eTrajectory:
            return std::make_shared<TrajectoryFeature>();
        default:
            return std::make_shared<ProfileFeature>();
    }
}

void DsgFeatureCursor::Load(Column& column, size_t i) {
    if (column.count != 0 && i >= column.first && i < column.first + column.count) return;
    const Variable& var = *column.var;
    if (var.ElementDims().empty()) {  // one value for the single instance
        var.Read(*file_, entry_->Schema(), {}, {}, column.block);
        column.first = 0;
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

double DsgFeatureCursor::Number(Column& column, size_t i) {
    if (!column.var) return kNaN;
    Load(column, i);
    return column.var->DecodeDouble(column.block, column.var->ElementDims().empty() ? 0 : i - column.first);
}

void DsgFeatureCursor::Positions(size_t i, std::vector<size_t>& out) {
    out.clear();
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
            while (raggedNext_ < i) {
                const double n = Number(count_, raggedNext_++);
                if (!std::isnan(n)) raggedStart_ += static_cast<size_t>(n);
            }
            const double n = Number(count_, i);
            const size_t count = std::isnan(n) ? 0 : static_cast<size_t>(n);
            if (raggedStart_ > obsLength || count > obsLength - raggedStart_) {
                file_->Fail("ragged counts overrun the observation dimension");
            }
            check(count);
            for (size_t j = 0; j < count; ++j) out.push_back(raggedStart_ + j);
            break;
        }
        case Representation::IndexedRagged:
            indexed_->Positions(*file_, entry_->Schema(), i, out);
            break;
        default:
            check(obsLength);
            for (size_t j = 0; j < obsLength; ++j) out.push_back(j);
            break;
    }
}

template <typename Sink>
void DsgFeatureCursor::ReadAt(const Variable& var, size_t row, const std::vector<size_t>& positions,
                              Sink sink) {
    if (indexed_) {
        // positions is the feature's observations (positions_) or a part of them, in the same order.
        const VornNetCDFDSG::RawBlock& block = GatheredValues(var);
        const size_t first = indexed_->FirstInBatch(row);
        size_t j = 0;
        for (size_t k = 0; k < positions.size(); ++k) {
            while (positions_[j] != positions[k]) ++j;
            sink(k, block, first + j);
        }
        return;
    }
    const bool twoD = var.ElementDims().size() == 2;
    size_t k = 0;
    while (k < positions.size()) {
        const size_t a = positions[k];
        size_t e = k;
        while (e + 1 < positions.size() && positions[e + 1] - positions[e] <= kGap &&
               positions[e + 1] - a < kMaxRead) {
            ++e;
        }
        const size_t n = positions[e] - a + 1;
        if (!twoD && sequential_) {
            size_t offset = 0;
            const VornNetCDFDSG::RawBlock& block = Windowed(var, a, n, offset);
            for (size_t j = k; j <= e; ++j) sink(j, block, positions[j] - a + offset);
            k = e + 1;
            continue;
        }
        if (twoD) {
            var.Read(*file_, entry_->Schema(), {row, a}, {1, n}, obsBlock_);
        } else {
            var.Read(*file_, entry_->Schema(), {a}, {n}, obsBlock_);
        }
        for (size_t j = k; j <= e; ++j) sink(j, obsBlock_, positions[j] - a);
        k = e + 1;
    }
}

void DsgFeatureCursor::ReadDoubles(const Variable& var, size_t row, const std::vector<size_t>& positions,
                                   std::vector<double>& out) {
    out.assign(positions.size(), kNaN);
    ReadAt(var, row, positions, [&](size_t k, const VornNetCDFDSG::RawBlock& block, size_t element) {
        out[k] = var.DecodeDouble(block, element);
    });
}

void DsgFeatureCursor::ReadArray(const Variable& var, size_t row, const std::vector<size_t>& positions,
                                 System::NcVariantArray& out) {
    out.Resize(positions.size());
    ReadAt(var, row, positions, [&](size_t k, const VornNetCDFDSG::RawBlock& block, size_t element) {
        var.DecodeInto(block, element, out.At(k));
    });
}

void DsgFeatureCursor::Observations(size_t i) {
    Positions(i, positions_);
    ReadDoubles(*obsCoordinate_, i, positions_, scratch_);
    kept_.clear();
    coordinate_.clear();
    const Representation representation = entry_->Representation();
    std::vector<size_t> unplaced;  // positions whose coordinate is missing
    for (size_t k = 0; k < positions_.size(); ++k) {
        if (std::isnan(scratch_[k])) unplaced.push_back(positions_[k]);
    }
    // In an incomplete array a missing coordinate marks padding. In an orthogonal array it is padding only
    // where every selected value is missing too. In the other representations every observation is real and
    // is delivered, with no coordinate value.
    std::vector<bool> padding(unplaced.size(), representation == Representation::Incomplete);
    if (representation == Representation::Orthogonal && !unplaced.empty()) {
        padding.assign(unplaced.size(), true);
        System::NcVariantArray values;
        for (const auto& var : observation_) {
            ReadArray(*var, i, unplaced, values);
            for (size_t u = 0; u < unplaced.size(); ++u) {
                if (!System::s_bEmpty(values[u])) padding[u] = false;
            }
        }
    }
    size_t u = 0;
    for (size_t k = 0; k < positions_.size(); ++k) {
        if (std::isnan(scratch_[k]) && padding[u++]) continue;
        kept_.push_back(positions_[k]);
        coordinate_.push_back(scratch_[k]);
    }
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
    record.wksPointZ = WKSPointZ{Number(x_, i), Number(y_, i), Number(z_, i)};
    record.dTime = Number(t_, i);
}

void DsgFeatureCursor::FillProfile(ProfileFeature& record, size_t i) {
    FillBase(record, i);
    Observations(i);
    record.wksProfile.X = Number(x_, i);
    record.wksProfile.Y = Number(y_, i);
    record.wksProfile.levels = coordinate_;
    record.wksProfile.cLevels = static_cast<int32_t>(coordinate_.size());
    record.dScalar = type_ == eTimeSeries ? Number(z_, i) : Number(t_, i);
    auto& arrays = record.MutableObservationValues();
    arrays.resize(observation_.size());
    for (size_t k = 0; k < observation_.size(); ++k) ReadArray(*observation_[k], i, kept_, arrays[k]);
}

void DsgFeatureCursor::FillTrajectory(TrajectoryFeature& record, size_t i) {
    FillBase(record, i);
    Observations(i);
    const DsgEntry::Coordinates& c = entry_->Coords();
    std::vector<double> xs, ys, zs;
    ReadDoubles(*c.x, i, kept_, xs);
    ReadDoubles(*c.y, i, kept_, ys);
    if (c.z) {
        ReadDoubles(*c.z, i, kept_, zs);
    } else {
        zs.assign(kept_.size(), kNaN);
    }
    auto& points = record.wksTrajectory.points;
    points.resize(kept_.size());
    bool meets = !filter_.bRestricted();
    for (size_t k = 0; k < kept_.size(); ++k) {
        points[k] = SpaceTime::WKSPointZT{xs[k], ys[k], zs[k], coordinate_[k]};
        if (!meets && filter_.Contains(xs[k], ys[k])) meets = true;
        if (!meets && k > 0 && filter_.SegmentMeets(xs[k - 1], ys[k - 1], xs[k], ys[k])) meets = true;
    }
    record.wksTrajectory.cPoints = static_cast<int32_t>(points.size());
    record.SetPassOver(!meets);
    auto& arrays = record.MutableObservationValues();
    arrays.resize(observation_.size());
    for (size_t k = 0; k < observation_.size(); ++k) ReadArray(*observation_[k], i, kept_, arrays[k]);
}

bool DsgFeatureCursor::Next(Feature& record) {
    PointFeature* point = dynamic_cast<PointFeature*>(&record);
    ProfileFeature* profile = dynamic_cast<ProfileFeature*>(&record);
    TrajectoryFeature* trajectory = dynamic_cast<TrajectoryFeature*>(&record);
    const bool fits = type_ == ePoint        ? point != nullptr
                      : type_ == eTrajectory ? trajectory != nullptr
                                             : profile != nullptr;
    if (!fits) throw Exception(entry_->PathText(), "cursor given a feature record of another kind");
    while (next_ < featureCount_) {
        const size_t i = next_++;
        if (type_ != eTrajectory && !filter_.Contains(Number(x_, i), Number(y_, i))) continue;
        if (point) {
            FillPoint(*point, i);
        } else if (profile) {
            FillProfile(*profile, i);
        } else {
            FillTrajectory(*trajectory, i);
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
