/*
 * Turns a NetCDF file of discrete features into a description that cursors can read from: schema,
 * layout, variables and space-time reference. Open builds these in a fixed order, since the layout
 * is detected from the amended schema, and the variables and ragged checks depend on the layout.
 * For a file with a ragged index, blocks are read and checked on reader threads while the opening
 * thread adds up the observations per instance. Later reads go through File, which reopens the
 * file on demand and refuses it if its size or time has changed.
 */
#include "platform/dsg/DsgEntry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>

#include "platform/dsg/DsgException.h"
#include "platform/dsg/DsgFeatureCursor.h"
#include "platform/dsg/GridMappingWkt.h"
#include "platform/dsg/PendingJobs.h"
#include "platform/dsg/ReadAhead.h"
#include "platform/dsg/UnitSystem.h"
#include "platform/ncio/NcTypeDispatch.h"

namespace VornDSG {

using VornNetCDFDSG::NcFile;
using VornNetCDFDSG::RawBlock;

namespace {

// The least and most instances are stored per block of this size, so it has to stay equal to the
// block size that RaggedIndexCounts declares.
constexpr size_t kCheckBlock = RaggedIndexCounts::kBlock;
// Threads that read and check blocks of the index at once, and blocks in flight.
constexpr size_t kCheckReaders = 2;
// Block b uses slot b % kCheckSlots, so at most this many blocks are held in memory, however long
// the index is.
constexpr size_t kCheckSlots = 4;
// Instances of an indexed ragged file beyond its observations have none, and each costs the reader memory:
// up to this many of them are read, so that a small file declaring billions cannot take gigabytes.
constexpr size_t kMostInstancesBeyondObservations = size_t{1} << 22;

// Whole numbers print without decimals, so 7.0 gives "7" and 2.5 gives "2.500000". The 1e15 bound
// also keeps the cast to long long in range.
std::string NumberText(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return std::to_string(v);
}

// An exact match anywhere in the list wins over one that differs in case, so with both "Temp" and
// "temp" present each can still be found. Null means no match.
std::shared_ptr<const Variable> FindIn(const std::vector<std::shared_ptr<const Variable>>& vars,
                                       const std::string& name) {
    for (const auto& v : vars) {
        if (v->Name() == name) return v;
    }
    for (const auto& v : vars) {
        if (VornNetCDFDSG::EqualsNoCase(v->Name(), name)) return v;
    }
    return nullptr;
}

// Reads a 1-D numeric variable in blocks and hands each value (NaN when missing) to the visitor.
template <typename Visit>
void ForEachValue(const NcFile& file, const VornNetCDFDSG::NcSchema& schema, const Variable& var,
                  size_t length, Visit visit) {
    // Both buffers are reused from block to block, so memory stays bounded by one block rather
    // than by the variable's length.
    RawBlock block;
    std::vector<double> values;
    for (size_t start = 0; start < length; start += kCheckBlock) {
        const size_t n = std::min(kCheckBlock, length - start);
        var.Read(file, schema, {start}, {n}, block);
        values.resize(n);
        var.DecodeDoubles(block, 0, n, values.data());
        for (size_t i = 0; i < n; ++i) visit(start + i, values[i]);
    }
}

}  // namespace

std::shared_ptr<DsgEntry> DsgEntry::Open(const std::filesystem::path& path,
                                         const std::shared_ptr<const VornNetCDFDSG::NcMLDocument>& document) {
    std::shared_ptr<DsgEntry> entry(new DsgEntry());
    entry->path_ = path;
    entry->pathText_ = path.string();
    // Time and size are noted before the content is read, so that a change made during the reading
    // also shows as a difference when File compares them.
    std::error_code ec;
    entry->modified_ = std::filesystem::last_write_time(path, ec);
    entry->size_ = std::filesystem::file_size(path, ec);
    // This handle serves the opening alone and is not stored in file_; the first call of File
    // opens another.
    const std::shared_ptr<NcFile> file = NcFile::Open(path);
    entry->schema_ = file->ReadSchema();
    // The document's changes must be in the schema before the layout is detected, or the detection
    // would work on the file's unamended attributes and variables.
    if (document) document->ApplyTo(entry->schema_);
    entry->layout_ = VornNetCDFDSG::DsgLayout::Detect(entry->schema_, entry->pathText_);
    entry->MakeVariables();
    entry->CheckRaggedStructure(*file);

    const auto wkt = VornNetCDFDSG::GridMappingWkt::Build(entry->schema_, entry->layout_, entry->pathText_);
    SpaceTime::SpaceTimeReference::Vertical vertical;
    if (entry->layout_.zVar >= 0) {
        const VornNetCDFDSG::NcVariableInfo& z =
            entry->schema_.vars[static_cast<size_t>(entry->layout_.zVar)];
        vertical.present = true;
        vertical.units = z.AttText("units");
        vertical.wkt = wkt.vertical;
        const std::string positive = z.AttText("positive");
        // An explicit direction wins, in any case of letters: "Down" is taken as down even if the
        // standard name or units suggest otherwise.
        if (VornNetCDFDSG::EqualsNoCase(positive, "down")) {
            vertical.up = false;
        } else if (!VornNetCDFDSG::EqualsNoCase(positive, "up")) {
            // Without "positive": depths and pressures grow downwards, everything else upwards.
            vertical.up = !(VornNetCDFDSG::EqualsNoCase(z.AttText("standard_name"), "depth") ||
                            UnitSystem::IsPressure(vertical.units));
        }
    }
    std::shared_ptr<const SpaceTime::TimeReference> time;
    if (entry->layout_.tVar >= 0) {
        const VornNetCDFDSG::NcVariableInfo& t =
            entry->schema_.vars[static_cast<size_t>(entry->layout_.tVar)];
        time = std::make_shared<const SpaceTime::TimeReference>(t.AttText("units"), t.AttText("calendar"));
    }
    entry->spaceTime_ = std::make_shared<const SpaceTime::SpaceTimeReference>(
        wkt.horizontal, std::move(vertical), std::move(time));
    return entry;
}

// A negative index in the layout means that the file has no such variable, and gives a null
// pointer here; the checks later test coords_.count and coords_.index for that.
void DsgEntry::MakeVariables() {
    auto make = [&](int index) -> std::shared_ptr<const Variable> {
        if (index < 0) return nullptr;
        return std::make_shared<const Variable>(schema_, index,
                                                layout_.LastDimIsStringLength(schema_, index));
    };
    // The members are filled by position, so this order must follow the declaration of coords_.
    coords_ = {make(layout_.xVar), make(layout_.yVar),     make(layout_.zVar),
               make(layout_.tVar), make(layout_.countVar), make(layout_.indexVar)};
    for (int v : layout_.instanceVars) instanceVars_.push_back(make(v));
    for (int v : layout_.obsVars) obsVars_.push_back(make(v));
    if (layout_.idVar >= 0) {
        id_ = make(layout_.idVar);
        return;
    }
    // The reader's own identifier; its name must not be one of the file's variables.
    const std::string base = layout_.featureType == ePoint ? "PointIndex" : "FeatureIdx";
    // Numbers are tried until a name is free: if the file has PointIndex and PointIndex_1, the
    // identifier becomes PointIndex_2.
    std::string name = base;
    for (int n = 1; schema_.FindVar(name) >= 0; ++n) name = base + "_" + std::to_string(n);
    id_ = Variable::MakeIndex(name, layout_.instanceCount);
}

// Rejects a ragged file whose counts or index contradict its dimensions, before a cursor relies on
// them. Either variable may be absent, and its check is then skipped.
void DsgEntry::CheckRaggedStructure(const NcFile& file) {
    const size_t obsLength = schema_.DimLength(layout_.obsDim);
    if (coords_.count) {
        const std::string& name = coords_.count->Name();
        // A floating total cannot wrap round to a small number as an integer sum could, so
        // absurdly large counts still compare as too many.
        long double total = 0;
        ForEachValue(file, schema_, *coords_.count, layout_.instanceCount, [&](size_t i, double n) {
            if (std::isnan(n)) return;  // a missing count: no observations
            if (n < 0 || n != std::floor(n)) {
                file.Fail("ragged count " + name + " of instance " + std::to_string(i) + " is " +
                          NumberText(n) + ", not a count");
            }
            total += n;
        });
        // Fewer counted observations than the dimension holds are accepted: counts of 3, missing
        // and 2 add up to 5, which passes for 6 observations and fails for 4.
        if (total > static_cast<long double>(obsLength)) {
            file.Fail("ragged counts of " + name + " add up to " + NumberText(static_cast<double>(total)) +
                      ", more than the " + std::to_string(obsLength) + " observations of dimension " +
                      schema_.dims[layout_.obsDim].name);
        }
    }
    if (coords_.index) CheckIndex(file, obsLength);
}

// Checks the whole index and keeps the observations per instance for the cursors. The minimum in
// the first test stops the unsigned difference from wrapping when observations outnumber
// instances. With 5,000,000 instances and 100,000 observations the excess is 4,900,000, above the
// limit of 4,194,304, and the file is refused before the counts are allocated.
void DsgEntry::CheckIndex(const NcFile& file, size_t obsLength) {
    // The cursor's batches are planned from the counts, so that it need not scan the index to count again.
    if (layout_.instanceCount - std::min(layout_.instanceCount, obsLength) >
        kMostInstancesBeyondObservations) {
        file.Fail("dimension " + schema_.dims[layout_.instanceDim].name + " declares " +
                  std::to_string(layout_.instanceCount) + " instances for the " + std::to_string(obsLength) +
                  " observations of the ragged index " + coords_.index->Name() + ", more than " +
                  std::to_string(kMostInstancesBeyondObservations) + " beyond them");
    }
    auto counts = std::make_shared<RaggedIndexCounts>();
    counts->counts.assign(layout_.instanceCount, 0);
    // Rounded up, so a partial last block counts too. Without observations there are no blocks: no
    // reader starts, and all counts stay 0.
    const size_t blocks = (obsLength + kCheckBlock - 1) / kCheckBlock;
    // These starting values leave least above most, which is how a block without a single valid
    // instance remains recognisable.
    counts->least.assign(blocks, std::numeric_limits<size_t>::max());
    counts->most.assign(blocks, 0);
    const bool rawIndex = coords_.index->RawValuesIndex(layout_.instanceCount);
    // The blocks are read and checked on threads of their own, several at once, while this one counts the
    // ones before; the threads stop (declared after the blocks) before the blocks they read into go.
    IndexBlock read[kCheckSlots];
    std::vector<std::unique_ptr<ReadAhead>> readers;
    for (size_t r = 0; r < std::min(kCheckReaders, blocks); ++r)
        readers.push_back(std::make_unique<ReadAhead>());
    // However the check ends, nothing is read into the blocks after it.
    PendingJobs pending(kCheckSlots);
    // Jobs running at once write to different slots and to different entries of least and most,
    // which are sized beforehand, so they need no lock. The per-instance counts are left to the
    // calling thread, since two blocks may hold the same instance.
    auto submit = [&](size_t b) {
        IndexBlock* into = &read[b % kCheckSlots];
        RaggedIndexCounts* to = counts.get();
        pending[b % kCheckSlots] =
            readers[b % readers.size()]->Submit([this, &file, b, obsLength, rawIndex, into, to] {
                ReadIndexBlock(file, b, obsLength, rawIndex, *into, *to);
            });
    };
    for (size_t b = 0; b < std::min(kCheckSlots, blocks); ++b) submit(b);
    for (size_t b = 0; b < blocks; ++b) {
        // The slot may be read only once its job has ended. Taking the blocks in ascending order
        // also guarantees that the slot still holds block b.
        pending[b % kCheckSlots].get();
        CountIndexBlock(read[b % kCheckSlots], *counts);
        // Block b has been counted, so its slot is free for the block kCheckSlots further on. With
        // 6 blocks, 0 to 3 start at once, 4 follows after block 0 and 5 after block 1.
        if (b + kCheckSlots < blocks) submit(b + kCheckSlots);
    }
    // The counts are published after the last block has passed, so a failed check leaves no
    // partial counts in the entry.
    indexCounts_ = std::move(counts);
}

void DsgEntry::ReadIndexBlock(const NcFile& file, size_t b, size_t obsLength, bool rawIndex, IndexBlock& into,
                              RaggedIndexCounts& counts) const {
    const size_t start = b * kCheckBlock, n = std::min(kCheckBlock, obsLength - start);
    coords_.index->Read(file, schema_, {start}, {n}, into.raw);
    // The stored integers are used directly where possible; otherwise the block is decoded to
    // doubles and checked in that form. The flag tells CountIndexBlock which of the two forms
    // holds the checked values.
    into.decoded = !(rawIndex && CheckRawIndexBlock(file, into.raw, b, counts));
    if (!into.decoded) return;
    into.values.resize(into.raw.count);
    coords_.index->DecodeDoubles(into.raw, 0, into.raw.count, into.values.data());
    CheckIndexBlock(file, into.values, b, counts);
}

// Relies on the block having been checked: the values index the counts without a further test for
// negative or fractional ones.
void DsgEntry::CountIndexBlock(const IndexBlock& block, RaggedIndexCounts& counts) const {
    uint64_t* count = counts.counts.data();
    if (block.decoded) {
        for (const double k : block.values) {
            if (k == k) ++count[static_cast<size_t>(k)];  // checked: no value, or an instance
        }
        return;
    }
    const uint64_t instances = layout_.instanceCount;
    ncio::VisitNcNumber(
        block.raw.type,
        [&]<typename T>() {
            if constexpr (std::is_integral_v<T>) {
                const T* v = block.raw.As<T>();
                for (size_t i = 0; i < block.raw.count; ++i) {
                    // A negative value such as -1 becomes 2^64 - 1 here, so the single comparison
                    // below excludes it together with values that are too large.
                    const uint64_t f = static_cast<uint64_t>(v[i]);
                    if (f < instances) ++count[f];  // checked: the others are no value
                }
            }
        },
        [] {});
}

// Checks decoded values and records the block's range of instances. With 10 instances, 10 fails
// the range test and 3.5 fails because its cast gives 3; the values 4, 2, missing and 7 pass and
// give least 2 and most 7.
void DsgEntry::CheckIndexBlock(const NcFile& file, const std::vector<double>& values, size_t b,
                               RaggedIndexCounts& counts) const {
    const double instances = static_cast<double>(layout_.instanceCount);
    size_t least = std::numeric_limits<size_t>::max(), most = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double k = values[i];
        if (k != k) continue;  // a missing index: an unused observation
        // In range first, so that the cast is defined and stands for floor (which is a call here).
        if (!(k >= 0 && k < instances) || static_cast<double>(static_cast<uint64_t>(k)) != k) {
            file.Fail("ragged index " + coords_.index->Name() + " of observation " +
                      std::to_string(b * kCheckBlock + i) + " is " + NumberText(k) + ", outside the " +
                      std::to_string(layout_.instanceCount) + " instances");
        }
        const size_t f = static_cast<size_t>(k);
        least = std::min(least, f);
        most = std::max(most, f);
    }
    counts.least[b] = least;
    counts.most[b] = most;
}

// Returns true when the block was checked in its stored integer type, and false for floating or
// non-numeric types, which the caller must then decode. A faulty index throws instead of returning
// false.
bool DsgEntry::CheckRawIndexBlock(const NcFile& file, const RawBlock& block, size_t b,
                                  RaggedIndexCounts& counts) const {
    const uint64_t instances = layout_.instanceCount;
    return ncio::VisitNcNumber(
        block.type,
        [&]<typename T>() {
            if constexpr (!std::is_integral_v<T>) {
                return false;
            } else {
                const T* v = block.As<T>();
                size_t least = std::numeric_limits<size_t>::max(), most = 0;
                for (size_t i = 0; i < block.count; ++i) {
                    // A negative value converts to one beyond any count of instances.
                    if (static_cast<uint64_t>(v[i]) >= instances) {  // no value, or a fault
                        // Returns only if the stored value decodes to missing; the observation is
                        // then left out of the block's range.
                        CheckOutside(file, block, b, i, static_cast<double>(v[i]));
                        continue;
                    }
                    const size_t f = static_cast<size_t>(v[i]);
                    least = std::min(least, f);
                    most = std::max(most, f);
                }
                counts.least[b] = least;
                counts.most[b] = most;
                return true;
            }
        },
        [] { return false; });
}

// Decoding is left to this rare case, so ordinary indices in the raw check cost one comparison. A
// stored fill value of -999, for example, decodes to NaN and is accepted, while a -999 that is not
// marked as missing fails with its observation number.
void DsgEntry::CheckOutside(const NcFile& file, const RawBlock& block, size_t b, size_t i, double v) const {
    if (std::isnan(coords_.index->DecodeDouble(block, i))) return;
    file.Fail("ragged index " + coords_.index->Name() + " of observation " +
              std::to_string(b * kCheckBlock + i) + " is " + NumberText(v) + ", outside the " +
              std::to_string(layout_.instanceCount) + " instances");
}

std::shared_ptr<const Variable> DsgEntry::FindVariable(const std::string& name) const {
    return FindIn(instanceVars_, name);
}

std::shared_ptr<const Variable> DsgEntry::FindObservationVariable(const std::string& name) const {
    return FindIn(obsVars_, name);
}

// Throws for an unknown name, whereas FindVariable answers null; use the latter where absence is
// an ordinary case.
std::shared_ptr<const Variable> DsgEntry::VariableByName(const std::string& name) const {
    if (auto v = FindVariable(name)) return v;
    throw Exception(pathText_, "no instance variable named " + name);
}

std::shared_ptr<const Variable> DsgEntry::ObservationVariableByName(const std::string& name) const {
    if (auto v = FindObservationVariable(name)) return v;
    throw Exception(pathText_, "no observation variable named " + name);
}

// Threads share one handle, opened by the first caller under the lock. The file is compared with
// its noted state only when no handle is held, so a change made while one is open goes unnoticed
// here.
std::shared_ptr<NcFile> DsgEntry::File() const {
    std::lock_guard<std::mutex> lock(fileMutex_);
    if (file_) return file_;
    std::error_code ec;
    const auto modified = std::filesystem::last_write_time(path_, ec);
    const auto size = std::filesystem::file_size(path_, ec);
    if (ec || modified != modified_ || size != size_) {
        throw Exception(pathText_,
                        "the file changed or disappeared since it was read; validate the inputs again");
    }
    file_ = NcFile::Open(path_);
    return file_;
}

// Drops the entry's own share: callers still holding the pointer keep the file open, and the next
// call of File compares and opens it afresh.
void DsgEntry::ReleaseFile() const {
    std::lock_guard<std::mutex> lock(fileMutex_);
    file_.reset();
}

// shared_from_this requires that a shared_ptr already owns the entry, as it does for one returned
// by Open.
std::shared_ptr<DsgFeatureCursor> DsgEntry::OpenCursor(const SpatialFilter& filter) const {
    return std::make_shared<DsgFeatureCursor>(shared_from_this(), filter);
}

}  // namespace VornDSG
