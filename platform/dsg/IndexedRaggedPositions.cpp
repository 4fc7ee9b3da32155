/*
 * Finds the observations of each feature in a file that gives, per observation, only its feature's
 * index, and puts their values in feature order. A count of the index lets Plan cut the features
 * into consecutive batches within a budget; Select loads the batch of the feature asked for. With
 * several batches, one pass sorts the records into a scratch file, keeping the first batch wanted
 * in memory; later ones are read back, the next in the background. Failing that, the index is
 * scanned again. SpooledValues and Gather work on the batch loaded last.
 */
#include "platform/dsg/IndexedRaggedPositions.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/dsg/PendingJobs.h"
#include "platform/ncio/NcTypeDispatch.h"

namespace VornDSG {
namespace {

// Index values per read, and values of each spooled variable read beside them.
constexpr size_t kIndexBlock = RaggedIndexCounts::kBlock;
constexpr size_t kGap = 64;  // positions this close are read together, the gap with them
// Raw bytes an observation of one variable that the scratch file takes; a longer text is read in runs.
constexpr size_t kMostSpooledBytes = 256;
// Marks an observation without a valid index. Partition accepts at most this many batches, so
// their numbers stay below it.
constexpr uint32_t kNoBatch = std::numeric_limits<uint32_t>::max();
// The pass reads blocks of half the index's on kPassReaders threads, kPassSlots of them in flight at once (no
// more memory than two whole blocks), and a thread a scratch file, the caller's one of them, copies them into
// the batches' buffers.
constexpr size_t kPassBlock = kIndexBlock / 2;
constexpr size_t kPassSlots = 4;
constexpr size_t kPassReaders = 2;
// A batch is read back from the spool in this many parts of its chunks at once.
constexpr size_t kReadBackParts = 4;

// Calls f with the size of a value as a constant for the sizes of the numeric types (so that copies of one
// value compile to a move), else with 0.
template <typename F>
void WithSize(size_t size, F f) {
    switch (size) {
        case 8:
            return f(std::integral_constant<size_t, 8>{});
        case 4:
            return f(std::integral_constant<size_t, 4>{});
        case 2:
            return f(std::integral_constant<size_t, 2>{});
        case 1:
            return f(std::integral_constant<size_t, 1>{});
        default:
            return f(std::integral_constant<size_t, 0>{});
    }
}

// Unsigned numbers of 1, 2 or 4 bytes in the records of the spool.
template <size_t kBytes>
void StoreUnsigned(unsigned char* to, uint32_t v) {
    using U = std::conditional_t<kBytes == 1, uint8_t, std::conditional_t<kBytes == 2, uint16_t, uint32_t>>;
    // The value fits because Partition picks the width from the widest batch: places 0 to 255 need
    // one byte.
    const U u = static_cast<U>(v);
    // Copied as bytes because a field in a record buffer need not be aligned for its type.
    std::memcpy(to, &u, sizeof u);
}

template <size_t kBytes>
uint32_t LoadUnsigned(const unsigned char* from) {
    using U = std::conditional_t<kBytes == 1, uint8_t, std::conditional_t<kBytes == 2, uint16_t, uint32_t>>;
    U u;
    std::memcpy(&u, from, sizeof u);
    return u;
}

}  // namespace

// The budget is the number of observations a batch may hold. It is kept within 32 bits because
// places in a batch are stored as uint32_t, and within maxPerFeature so that only a batch of a
// single feature can exceed that limit, which LoadBatch then reports.
IndexedRaggedPositions::IndexedRaggedPositions(const Variable& index, size_t featureCount, size_t obsLength,
                                               size_t budget, size_t maxPerFeature)
    : index_(index),
      featureCount_(featureCount),
      obsLength_(obsLength),
      budget_(std::clamp<size_t>(budget, 1,
                                 std::min<size_t>(maxPerFeature, std::numeric_limits<uint32_t>::max()))),
      maxPerFeature_(maxPerFeature) {}

// Sorts the named variables into those carried in the scratch file and those read by runs. Call it
// before the first Select: Partition builds the record layout from spooled_, positionsWanted_ and
// runsNeeded_, and a later change would no longer match the records written.
void IndexedRaggedPositions::Spool(const VornNetCDFDSG::NcSchema& schema,
                                   const std::vector<const Variable*>& vars, bool positions) {
    positionsWanted_ = positions;
    spooled_.clear();
    // With no variable named, any of them may be asked for later, so the batches must support
    // Gather.
    runsNeeded_ = vars.empty();
    for (const Variable* var : vars) {
        // A second copy would widen each record for nothing, as SpooledValues finds a variable by
        // its address and stops at the first.
        const bool twice =
            std::any_of(spooled_.begin(), spooled_.end(), [&](const Spooled& s) { return s.var == var; });
        if (twice) continue;
        // Zero bytes stands for a variable that cannot go into fixed-size records: a synthetic
        // one, one with other than one element dimension, one without a variable in the file, or
        // one of NC_STRING type.
        size_t bytes = 0, width = 1;
        nc_type type = NC_NAT;
        if (!var->IsSynthetic() && var->ElementDims().size() == 1) {
            const VornNetCDFDSG::NcVariableInfo& info =
                schema.vars.at(static_cast<size_t>(var->SchemaIndex()));
            // A char array is one value of several characters: 20 characters of one byte make 20
            // bytes and are spooled, 300 exceed the limit and are read by runs.
            width = var->IsString() ? static_cast<size_t>(var->cStringChars()) : 1;
            bytes = info.varid < 0 || info.type == NC_STRING ? 0 : ncio::NcTypeSize(info.type) * width;
            type = info.type;
        }
        // A single variable of this kind makes the batches keep their positions in file order,
        // which Gather needs.
        if (bytes == 0 || bytes > kMostSpooledBytes) {
            runsNeeded_ = true;
            continue;
        }
        spooled_.push_back(Spooled{var, type, bytes, width});
    }
}

// Without decode, values_ has the block's length but no meaningful contents. Collect asks for
// this, since it can often compare the raw values and decodes only when it cannot.
void IndexedRaggedPositions::ReadIndexBlock(const VornNetCDFDSG::NcFile& file,
                                            const VornNetCDFDSG::NcSchema& schema, size_t b, bool decode) {
    const size_t start = b * kIndexBlock;
    // The last block may be shorter; b must be below the number of blocks or the subtraction wraps
    // round.
    const size_t n = std::min(kIndexBlock, obsLength_ - start);
    index_.Read(file, schema, {start}, {n}, block_);
    values_.resize(n);
    if (decode) index_.DecodeDoubles(block_, 0, n, values_.data());
}

// Lays out the batch: the places of feature f run from offsets[f - first] up to the next offset.
// Counts 2, 0, 3 give offsets 0, 2, 2, 5. The result, here 0, 2, 2, is the next free place of each
// feature, which the callers advance as they meet observations.
std::vector<uint64_t> IndexedRaggedPositions::StartBatch(size_t b, Loaded& into) const {
    const size_t first = batchStart_[b], end = batchStart_[b + 1];
    into.first = first;
    into.end = end;
    into.offsets.assign(end - first + 1, 0);
    for (size_t f = first; f < end; ++f) into.offsets[f - first + 1] = into.offsets[f - first] + counts_[f];
    return std::vector<uint64_t>(into.offsets.begin(), into.offsets.end() - 1);
}

// Adds the observations of features first to end - 1 from the block in block_, which begins at
// observation start. Blocks must come in file order, so that found ascends, as FindRuns expects,
// and each feature's observations keep their order.
void IndexedRaggedPositions::Collect(size_t first, size_t end, size_t start, std::vector<uint64_t>& next) {
    // The entry checked every index when it opened the file; a missing one marks an unused observation.
    const double least = static_cast<double>(first), bound = static_cast<double>(end);
    auto take = [&](size_t j, double k) {
        const size_t f = static_cast<size_t>(k) - first;
        cur_.found.push_back(start + j);
        cur_.place.push_back(static_cast<uint32_t>(next[f]++));
    };
    // Unpacked, the raw values are the indexes: a tight scan of them, and the missing-value tests only for
    // the few that fall in the batch.
    auto scan = [&]<typename T>() {
        const T* v = block_.As<T>();
        for (size_t j = 0; j < block_.count; ++j) {
            const double k = static_cast<double>(v[j]);
            if (k >= least && k < bound && !std::isnan(index_.DecodeDouble(block_, j))) take(j, k);
        }
        return true;
    };
    // The visit gives false for a type that is not numeric, and the decoded values are used
    // instead, as they are for a packed index.
    const bool raw = !index_.IsPacked() && ncio::VisitNcNumber(block_.type, scan, [] { return false; });
    if (raw) return;
    index_.DecodeDoubles(block_, 0, block_.count, values_.data());
    for (size_t j = 0; j < values_.size(); ++j) {
        if (values_[j] >= least && values_[j] < bound) take(j, values_[j]);
    }
}

// Scans the whole index once for the observations per feature and, per block, the lowest and
// highest feature named. The block ranges let later scans skip blocks that hold nothing of a
// batch.
void IndexedRaggedPositions::Count(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema) {
    ++scans_;
    counts_.assign(featureCount_, 0);
    const size_t blocks = (obsLength_ + kIndexBlock - 1) / kIndexBlock;
    // A block that names no feature keeps a least above its most, and every later test on the two
    // then skips it.
    blockLeast_.assign(blocks, std::numeric_limits<size_t>::max());
    blockMost_.assign(blocks, 0);
    const double features = static_cast<double>(featureCount_);
    // When every observation fits the budget, the count collects them too (cur_.place holding the feature).
    const bool collect = obsLength_ <= budget_;
    cur_.found.clear();
    cur_.place.clear();
    for (size_t b = 0; b < blocks; ++b) {
        ReadIndexBlock(file, schema, b, true);
        size_t least = std::numeric_limits<size_t>::max(), most = 0;
        for (size_t j = 0; j < values_.size(); ++j) {
            const double k = values_[j];
            // Written as a negated range test so that NaN, a missing index, is left out too.
            if (!(k >= 0 && k < features)) continue;
            const size_t f = static_cast<size_t>(k);
            ++counts_[f];
            if (collect) {
                cur_.found.push_back(b * kIndexBlock + j);
                cur_.place.push_back(static_cast<uint32_t>(f));
            }
            least = std::min(least, f);
            most = std::max(most, f);
        }
        blockLeast_[b] = least;
        blockMost_[b] = most;
    }
    counted_ = true;
    collected_ = collect;
}

// Takes over counts made elsewhere and so saves the scan in Count. It has an effect only before
// the first batch is loaded, since LoadBatch plans once.
void IndexedRaggedPositions::UseCounts(const RaggedIndexCounts& counts) {
    if (counts.counts.size() != featureCount_ ||
        counts.least.size() != (obsLength_ + kIndexBlock - 1) / kIndexBlock) {
        return;  // not of this index: counted by a scan of its own
    }
    counts_ = counts.counts;
    blockLeast_ = counts.least;
    blockMost_ = counts.most;
    counted_ = true;
    // Such counts carry no positions, so the batch still has to be read.
    collected_ = false;
}

// Cuts the features into consecutive batches, each as long as the budget allows but of at least
// one feature. With a budget of 10 and counts 4, 5, 3, 12, 1 the batches start at 0, 2, 3 and 4: 4
// + 5 fits, 3 would make 12, and the feature with 12 stands alone. batchStart_ ends with the
// feature count, so batch b always has an end at b + 1.
void IndexedRaggedPositions::Plan() {
    batchStart_.assign(1, 0);
    batchOf_.assign(featureCount_, 0);
    size_t first = 0;
    while (first < featureCount_) {
        size_t end = first + 1;
        uint64_t total = counts_[first];
        while (end < featureCount_ && total + counts_[end] <= budget_) total += counts_[end++];
        for (size_t f = first; f < end; ++f) batchOf_[f] = static_cast<uint32_t>(batchStart_.size() - 1);
        batchStart_.push_back(end);
        first = end;
    }
}

// Makes the one pass that writes every batch to the scratch file except kept, which is gathered
// directly in cur_. False means that no scratch file can be used, and LoadBatch falls back to
// scanning. An exception can leave both the file and cur_ half filled; LoadBatch clears them.
bool IndexedRaggedPositions::Partition(const VornNetCDFDSG::NcFile& file,
                                       const VornNetCDFDSG::NcSchema& schema, size_t kept) {
    const size_t batches = Batches();
    constexpr uint64_t kMost = std::numeric_limits<uint32_t>::max();
    // Positions, places and batch numbers are held in 32 bits during the pass.
    if (obsLength_ > kMost || featureCount_ > kMost || batches > kMost) return false;
    // Running totals of observations: batches of 4, 5 and 3 give 0, 4, 9, 12.
    part_.assign(batches + 1, 0);
    for (size_t b = 0; b < batches; ++b) {
        uint64_t n = 0;
        for (size_t f = batchStart_[b]; f < batchStart_[b + 1]; ++f) n += counts_[f];
        part_[b + 1] = part_[b] + n;
    }
    size_t widest = 0;
    for (size_t b = 0; b < batches; ++b) widest = std::max(widest, batchStart_[b + 1] - batchStart_[b]);
    // A record stores its feature relative to the batch, so the widest batch decides the width:
    // 256 features need one byte, 257 need two.
    featureBytes_ = widest <= 0x100 ? 1 : widest <= 0x10000 ? 2 : 4;
    positioned_ = runsNeeded_ || positionsWanted_;
    // The fields of a record, in order: the feature, the position in the file if wanted, then one
    // value per spooled variable.
    std::vector<size_t> bytes{featureBytes_};
    if (positioned_) bytes.push_back(sizeof(uint32_t));
    for (const Spooled& s : spooled_) bytes.push_back(s.bytes);
    // The kept batch takes no room in the scratch file.
    std::vector<uint64_t> spooledParts = part_;
    const uint64_t keptCount = part_[kept + 1] - part_[kept];
    // Moves the batches after the kept one down over its room: totals 0, 4, 9, 12 with batch 1
    // kept become 0, 4, 4, 7.
    for (size_t b = kept + 1; b < spooledParts.size(); ++b) spooledParts[b] -= keptCount;
    spool_ = BatchSpool::Create(file, bytes, spooledParts);
    if (!spool_) return false;
    kept_ = kept;
    // Has to come before the pass, because KeepRun writes into the arrays sized here.
    keptNext_ = StartSpooledBatch(kept, cur_);
    rawIndex_ = index_.RawValuesIndex(featureCount_);
    // With runs to read, the positions of a batch read back must come in the order of the file.
    partCounts_.clear();
    partStarts_.clear();
    if (!runsNeeded_) {
        // One count per feature for each part but the last, whose records are whatever remains.
        // Left empty when runs are needed, which makes ReadBack use a single thread.
        partCounts_.assign((kReadBackParts - 1) * featureCount_, 0);
        for (size_t b = 0; b < batches; ++b) {
            for (size_t j = 1; j < kReadBackParts; ++j)
                partStarts_.push_back(spool_->PartStart(b, j, kReadBackParts));
        }
    }
    ++scans_;
    std::vector<size_t> starts;  // of the pass blocks within the blocks of the index that name a feature
    for (size_t b = 0; b < blockLeast_.size(); ++b) {
        // No feature is named in this block, so the pass need not read it.
        if (blockLeast_[b] > blockMost_[b]) continue;
        const size_t end = std::min(obsLength_, (b + 1) * kIndexBlock);
        for (size_t start = b * kIndexBlock; start < end; start += kPassBlock) starts.push_back(start);
    }
    RunPass(file, schema, starts);
    // The blocks of the pass are of no more use: the batches to come are read back from the spool.
    pass_ = {};
    block_ = {};
    values_ = {};
    spool_->Finish();
    // KeepRun stops a feature that gets too many observations; this finds one that got too few,
    // whose last places would hold no value from the file.
    for (size_t f = 0; f < keptNext_.size(); ++f) {
        if (keptNext_[f] != cur_.offsets[f + 1]) KeptChanged(file, cur_.first + f);
    }
    spool_->TakeChunks(kept);  // none: the batch is read from no file
    return true;
}

// One half-open range of batches per scratch file. The ranges follow one another without overlap,
// so each batch is written by one thread and its buffers and counts need no lock.
std::vector<IndexedRaggedPositions::BatchRange> IndexedRaggedPositions::CopyRanges() const {
    std::vector<BatchRange> ranges;
    for (size_t f = 0; f < spool_->Files(); ++f)
        ranges.push_back(BatchRange{spool_->FirstBatchOf(f), spool_->FirstBatchOf(f + 1), {}});
    return ranges;
}

// Reads the blocks at starts ahead into a ring of slots and copies each one, in file order, into
// the batches. Block k uses slot k % slots: with four slots, block 4 waits until block 0 has been
// copied everywhere. Each copying thread takes its blocks in order, which keeps the records of a
// batch in file order.
void IndexedRaggedPositions::RunPass(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema,
                                     const std::vector<size_t>& starts) {
    std::vector<BatchRange> ranges = CopyRanges();
    const size_t slots = std::min(kPassSlots, starts.size());
    pass_.resize(slots);
    std::vector<std::unique_ptr<ReadAhead>> readers, copiers;
    for (size_t r = 0; r < std::min(kPassReaders, slots); ++r)
        readers.push_back(std::make_unique<ReadAhead>());
    for (size_t c = 1; c < ranges.size(); ++c) copiers.push_back(std::make_unique<ReadAhead>());
    // Per slot, the read of its block and the copies of it by the threads other than this one; however the
    // pass ends, nothing is read into its blocks or copied from them after it.
    PendingJobs reads(slots);
    std::vector<PendingJobs> copies(slots);
    auto read = [&](size_t k) {
        PassBlock* into = &pass_[k % slots];
        const size_t start = starts[k];
        reads[k % slots] = readers[k % readers.size()]->Submit([this, &file, &schema, start, into] {
            ReadPassBlock(file, schema, start, *into);
            AssignPassBlock(*into, start);
        });
    };
    // Block k's slot is read into again once every thread copied it.
    auto release = [&](size_t k) {
        // A slot read into before this would change the block under a thread still copying from
        // it.
        copies[k % slots].GetAll();
        if (k + slots < starts.size()) read(k + slots);
    };
    for (size_t k = 0; k < slots; ++k) read(k);
    for (size_t k = 0; k < starts.size(); ++k) {
        PassBlock* block = &pass_[k % slots];
        const size_t start = starts[k];
        try {
            reads[k % slots].get();
        } catch (...) {
            if (k > 0) release(k - 1);  // a fault met copying the block before is the one reported
            throw;
        }
        for (size_t c = 1; c < ranges.size(); ++c) {
            BatchRange* range = &ranges[c];
            copies[k % slots].Add(copiers[c - 1]->Submit(
                [this, &file, block, start, range] { SpoolBlock(file, *block, start, *range); }));
        }
        // The calling thread does its own share, range 0, after handing the block to the others.
        SpoolBlock(file, *block, start, ranges[0]);
        // Only the block before is waited for, so the other threads may still be copying block k
        // while this one turns to the next.
        if (k > 0) release(k - 1);
    }
    // The loop releases each block one turn late, so the last one is left to wait for here.
    if (!starts.empty()) release(starts.size() - 1);
}

// Runs on a reader thread and writes only to its own slot; the members it uses must stay unchanged
// during the pass.
void IndexedRaggedPositions::ReadPassBlock(const VornNetCDFDSG::NcFile& file,
                                           const VornNetCDFDSG::NcSchema& schema, size_t start,
                                           PassBlock& into) const {
    const size_t n = std::min(kPassBlock, obsLength_ - start);
    index_.Read(file, schema, {start}, {n}, into.index);
    into.values.resize(spooled_.size());
    for (size_t v = 0; v < spooled_.size(); ++v) {
        const Spooled& s = spooled_[v];
        s.var->Read(file, schema, {start}, {n}, into.values[v]);
        // The copies that follow take exactly s.bytes for each observation, so a shorter block
        // would be read past its end and another type would be misread.
        if (into.values[v].type != s.type || into.values[v].bytes.size() != n * s.bytes) {
            file.Fail("variable " + s.var->Name() + " read back in another form than its own");
        }
    }
}

void IndexedRaggedPositions::AssignPassBlock(PassBlock& into, size_t start) const {
    // Each observation's batch (kNoBatch for a missing index) and place in it.
    const size_t n = std::min(kPassBlock, obsLength_ - start);
    into.batch.resize(n);
    into.place.resize(n);
    // Raw integers give the batch directly; when AssignRaw declines, the index is decoded piece by
    // piece, which keeps the buffer on the stack small.
    if (rawIndex_ && AssignRaw(into)) return;
    const double features = static_cast<double>(featureCount_);
    constexpr size_t kPiece = 4096;
    double feature[kPiece];
    for (size_t p = 0; p < n; p += kPiece) {
        const size_t m = std::min(kPiece, n - p);
        index_.DecodeDoubles(into.index, p, m, feature);
        for (size_t j = 0; j < m; ++j) {
            const bool valid = feature[j] >= 0 && feature[j] < features;
            // An invalid index uses feature 0 so that the lookups below stay in range; kNoBatch
            // then keeps the observation out of every batch.
            const uint32_t f = valid ? static_cast<uint32_t>(static_cast<int64_t>(feature[j])) : 0;
            const uint32_t b = batchOf_[f];
            into.batch[p + j] = valid ? b : kNoBatch;
            // Relative to the first feature of the batch: feature 7 in a batch that starts at 5
            // gets 2.
            into.place[p + j] = f - static_cast<uint32_t>(batchStart_[b]);
        }
    }
}

// Fills batch and place from the undecoded index, and returns false when that is not possible, so
// that the caller decodes it.
bool IndexedRaggedPositions::AssignRaw(PassBlock& into) const {
    const size_t n = into.batch.size();
    if (into.index.count < n) return false;
    return ncio::VisitNcNumber(
        into.index.type,
        [&]<typename T>() {
            // A floating-point index may hold NaN, which has no defined conversion to an integer,
            // so it is left to the decoding path.
            if constexpr (!std::is_integral_v<T>) {
                return false;
            } else {
                const T* v = into.index.As<T>();
                for (size_t j = 0; j < n; ++j) {
                    // The entry checked the index: one outside the features (a negative one too, converted)
                    // is no value.
                    const bool valid = static_cast<uint64_t>(v[j]) < featureCount_;
                    const uint32_t f = valid ? static_cast<uint32_t>(v[j]) : 0;
                    const uint32_t b = batchOf_[f];
                    into.batch[j] = valid ? b : kNoBatch;
                    into.place[j] = f - static_cast<uint32_t>(batchStart_[b]);
                }
                return true;
            }
        },
        [] { return false; });
}

void IndexedRaggedPositions::KeptChanged(const VornNetCDFDSG::NcFile& file, size_t feature) const {
    file.Fail("the observations of feature " + std::to_string(feature) +
              " changed while the file was read: the index no longer names as many");
}

// Each copying thread walks the whole block but acts only on runs of batches in its own range. So
// keptNext_ and cur_ are written by one thread alone, the one whose range holds the kept batch.
void IndexedRaggedPositions::SpoolBlock(const VornNetCDFDSG::NcFile& file, const PassBlock& from,
                                        size_t start, BatchRange& range) {
    const uint32_t* batch = from.batch.data();
    const size_t total = from.batch.size();
    size_t j = 0;
    while (j < total) {
        const uint32_t b = batch[j];
        size_t end = j + 1;
        // A run of observations of one batch: in files whose features take turns, most neighbours are.
        while (end < total && batch[end] == b) ++end;
        const bool owned = b != kNoBatch && b >= range.first && b < range.end;
        if (owned && b == kept_) KeepRun(file, from, start, j, end - j, range.keptPlace);
        while (owned && b != kept_ && j < end) {  // as much of the run as the batch's buffer holds at a time
            const size_t n = std::min(end - j, spool_->Room(b));
            SpoolRun(from, start, j, n, b);
            j += n;
        }
        j = end;
    }
}

// Puts n observations of the kept batch straight into their final places. The places are worked
// out first and noted in keptPlace, then the values are copied one variable at a time. The buffer
// belongs to the thread's range and grows to the longest run met.
void IndexedRaggedPositions::KeepRun(const VornNetCDFDSG::NcFile& file, const PassBlock& from, size_t start,
                                     size_t j, size_t n, std::vector<uint32_t>& keptPlace) {
    if (keptPlace.size() < n) keptPlace.resize(n);
    uint32_t* place = keptPlace.data();
    const uint32_t* feature = from.place.data() + j;
    const size_t features = keptNext_.size();
    for (size_t k = 0; k < n; ++k) {
        const uint32_t f = feature[k];
        // The counts fixed the size of each feature's stretch; one observation more would
        // overwrite the next feature's values.
        if (f >= features || keptNext_[f] >= cur_.offsets[f + 1]) KeptChanged(file, cur_.first + f);
        const uint32_t at = static_cast<uint32_t>(keptNext_[f]++);
        place[k] = at;
        if (!positioned_) continue;
        const uint32_t position = static_cast<uint32_t>(start + j + k);
        // The file-order pair serves Gather, which reads runs of positions; the array ordered by
        // place suffices when only Positions asks.
        if (runsNeeded_) {
            cur_.found.push_back(position);
            cur_.place.push_back(at);
        } else {
            cur_.ordered[at] = position;
        }
    }
    for (size_t v = 0; v < spooled_.size(); ++v) {
        unsigned char* to = cur_.values[v].bytes.data();
        const size_t bytes = spooled_[v].bytes;
        const unsigned char* values = from.values[v].bytes.data() + j * bytes;
        WithSize(bytes, [&](auto constant) {
            constexpr size_t kSize = decltype(constant)::value;
            const size_t size = kSize != 0 ? kSize : bytes;
            for (size_t k = 0; k < n; ++k) std::memcpy(to + size_t{place[k]} * size, values + k * size, size);
        });
    }
}

// Appends n records, all of batch b, to its buffer; n must not exceed the room there, which
// SpoolBlock sees to. The buffer holds each field as an array of its own, so positions and values
// are written in one stretch each.
void IndexedRaggedPositions::SpoolRun(const PassBlock& from, size_t start, size_t j, size_t n, size_t b) {
    const uint32_t* place = from.place.data() + j;
    // Has to come before AppendRun: the count appended so far is the number of the first new
    // record.
    if (!partCounts_.empty()) CountParts(b, place, n);
    const size_t at = spool_->AppendRun(b, n);
    WithSize(featureBytes_, [&](auto constant) {
        constexpr size_t kBytes = decltype(constant)::value;
        if constexpr (kBytes == 1 || kBytes == 2 || kBytes == 4) {
            unsigned char* to = spool_->Field(b, 0) + at * kBytes;
            for (size_t k = 0; k < n; ++k) StoreUnsigned<kBytes>(to + k * kBytes, place[k]);
        }
    });
    if (positioned_) {
        unsigned char* to = spool_->Field(b, 1) + at * sizeof(uint32_t);
        // The run is contiguous in the file, so the positions count up by one from its first
        // observation.
        const uint32_t first = static_cast<uint32_t>(start + j);
        for (size_t k = 0; k < n; ++k)
            StoreUnsigned<4>(to + k * sizeof(uint32_t), first + static_cast<uint32_t>(k));
    }
    for (size_t v = 0; v < spooled_.size(); ++v) {
        const size_t bytes = spooled_[v].bytes;
        std::memcpy(spool_->Field(b, ValueField(v)) + at * bytes, from.values[v].bytes.data() + j * bytes,
                    n * bytes);
    }
}

// Counts, per feature, the records that fall in each part of the batch but the last. With part
// ends at 100, 200 and 300, a run of 150 records from number 90 gives 10 to part 0, 100 to part 1
// and 40 to part 2. Records past the last end are not counted.
void IndexedRaggedPositions::CountParts(size_t b, const uint32_t* place, size_t n) {
    uint64_t at = spool_->Appended(b);
    const uint64_t* ends = partStarts_.data() + b * (kReadBackParts - 1);  // of each part but the last
    size_t k = 0;
    for (size_t part = 0; part + 1 < kReadBackParts && k < n; ++part) {
        // Earlier runs have already filled this part.
        if (at >= ends[part]) continue;
        const size_t m = static_cast<size_t>(std::min<uint64_t>(n - k, ends[part] - at));
        uint32_t* count = partCounts_.data() + part * featureCount_ + batchStart_[b];
        for (size_t e = k; e < k + m; ++e) ++count[place[e]];
        k += m;
        at += m;
    }
}

// Copies the values of n records to the places worked out for them. A chunk holds field after
// field, each for all its records, so a field at offset 5 in a record begins at byte 500 of a
// chunk of 100 records.
void IndexedRaggedPositions::ScatterValues(const unsigned char* chunk, size_t n, const uint32_t* place,
                                           Loaded& into) const {
    for (size_t v = 0; v < spooled_.size(); ++v) {
        unsigned char* to = into.values[v].bytes.data();
        const unsigned char* from = chunk + n * spool_->FieldOffset(ValueField(v));
        const size_t bytes = spooled_[v].bytes;
        WithSize(bytes, [&](auto constant) {
            constexpr size_t kSize = decltype(constant)::value;
            const size_t size = kSize != 0 ? kSize : bytes;
            for (size_t k = 0; k < n; ++k) std::memcpy(to + size_t{place[k]} * size, from + k * size, size);
        });
    }
}

// Sizes a batch for its records and returns the next free place of each feature. Values are
// written by place, so their arrays get full length at once, before any thread writes to them.
std::vector<uint64_t> IndexedRaggedPositions::StartSpooledBatch(size_t b, Loaded& into) const {
    std::vector<uint64_t> next = StartBatch(b, into);
    const size_t total = static_cast<size_t>(into.offsets.back());
    into.values.resize(spooled_.size());
    for (size_t v = 0; v < spooled_.size(); ++v) {
        VornNetCDFDSG::RawBlock& block = into.values[v];
        block.type = spooled_[v].type;
        // Counts elements, not observations: 10 observations of a 20-character text make 200.
        block.count = total * spooled_[v].width;
        block.bytes.resize(total * spooled_[v].bytes);
        block.strings.clear();
    }
    into.found.clear();
    into.place.clear();
    // found and place grow by push_back and get only capacity, while ordered is written by index
    // and needs its full length.
    if (runsNeeded_) {
        into.found.reserve(total);
        into.place.reserve(total);
    } else if (positioned_) {
        into.ordered.resize(total);
    }
    return next;
}

// Fills a batch from the scratch file, in several parts at once when the pass counted them. Each
// part knows beforehand where its records of each feature go, so the threads write to separate
// places and need no lock.
void IndexedRaggedPositions::ReadBack(const VornNetCDFDSG::NcFile& file, size_t b, Loaded& into) {
    std::vector<uint64_t> next = StartSpooledBatch(b, into);
    const std::vector<BatchSpool::Span> chunks = spool_->TakeChunks(b);
    const BatchSpool::Span* const begin = chunks.data();
    const size_t total = chunks.size();
    std::vector<uint64_t> last(into.offsets.begin() + 1, into.offsets.end());
    // Without part counts, or with fewer than two chunks, one reader takes the records in the
    // order they were written.
    if (partCounts_.empty() || total < 2) {
        ReadChunks(file, begin, begin + total, std::move(next), last, into);
        return;
    }
    // Where each part's first record of each feature goes: after those of the parts before.
    std::vector<std::vector<uint64_t>> starts{std::move(next)};
    for (size_t part = 0; part + 1 < kReadBackParts; ++part) {
        // Adds up the counts: a feature that starts at place 10, with 4, 0 and 3 records in the
        // first three parts, has its starts at 10, 14, 14 and 17. The start of one part is the
        // limit of the part before.
        std::vector<uint64_t> after = starts.back();
        const uint32_t* count = partCounts_.data() + part * featureCount_ + into.first;
        for (size_t f = 0; f < after.size(); ++f) after[f] += count[f];
        starts.push_back(std::move(after));
    }
    starts.push_back(std::move(last));
    // Has to cut the chunks where PartStart cut the records for CountParts, or the starts above
    // would not fit. Five chunks are cut at 0, 1, 2, 3 and 5.
    const auto chunkOf = [&](size_t part) { return begin + total * part / kReadBackParts; };
    while (partReaders_.size() + 1 < kReadBackParts) partReaders_.push_back(std::make_unique<ReadAhead>());
    // However the first part ends, the others are not left writing into the batch.
    PendingJobs parts;
    for (size_t part = 1; part < kReadBackParts; ++part) {
        if (chunkOf(part) == chunkOf(part + 1)) continue;
        parts.Add(partReaders_[part - 1]->Submit([&, part] {
            ReadChunks(file, chunkOf(part), chunkOf(part + 1), starts[part], starts[part + 1], into);
        }));
    }
    ReadChunks(file, chunkOf(0), chunkOf(1), starts[0], starts[1], into);
    parts.GetAll();
}

// Reads the chunks from begin to end, works out the places of each piece and scatters its values.
// The buffers and next belong to the call, so several calls can fill one batch together, provided
// their ranges from next to limit do not overlap.
void IndexedRaggedPositions::ReadChunks(const VornNetCDFDSG::NcFile& file, const BatchSpool::Span* begin,
                                        const BatchSpool::Span* end, std::vector<uint64_t> next,
                                        const std::vector<uint64_t>& limit, Loaded& into) const {
    std::vector<unsigned char> piece;
    std::vector<uint32_t> place;
    spool_->ReadChunks(begin, end, piece, [&](const unsigned char* records, size_t n) {
        place.resize(n);
        WithSize(featureBytes_, [&](auto constant) {
            constexpr size_t kBytes = decltype(constant)::value;
            if constexpr (kBytes == 1 || kBytes == 2 || kBytes == 4)
                Place<kBytes>(file, records, n, next, limit, place.data(), into);
        });
        ScatterValues(records, n, place.data(), into);
    });
}

// Gives each of n records its place, the next free one of its feature, and notes its position if
// the records carry one. The push_back branch depends on a single reader, which ReadBack keeps to
// when runs are needed.
template <size_t kBytes>
void IndexedRaggedPositions::Place(const VornNetCDFDSG::NcFile& file, const unsigned char* records, size_t n,
                                   std::vector<uint64_t>& next, const std::vector<uint64_t>& limit,
                                   uint32_t* place, Loaded& into) const {
    const size_t features = into.end - into.first;
    const unsigned char* positions = positioned_ ? records + n * spool_->FieldOffset(1) : nullptr;
    for (size_t k = 0; k < n; ++k) {
        const size_t f = LoadUnsigned<kBytes>(records + k * kBytes);
        // Checked before anything is written: a damaged record could otherwise fall outside the
        // arrays or into the places of another part.
        if (f >= features || next[f] >= limit[f]) {
            file.Fail("the scratch file " + spool_->Path() + " holds an observation outside its batch");
        }
        const uint32_t at = static_cast<uint32_t>(next[f]++);
        place[k] = at;
        if (!positioned_) continue;
        const uint32_t position = LoadUnsigned<4>(positions + k * sizeof(uint32_t));
        if (runsNeeded_) {
            into.found.push_back(position);
            into.place.push_back(at);
        } else {
            into.ordered[at] = position;
        }
    }
}

// Moves the batch read ahead into cur_ if it is batch b. In each case the background job has ended
// when this returns, so the spool and the part readers are free for use again. A failure in
// reading the wanted batch is passed on to the caller.
bool IndexedRaggedPositions::TakeAhead(size_t b) {
    if (!pending_.valid()) return false;
    if (nextBatch_ != b) {  // read ahead for nothing: the features are asked for out of order
        try {
            pending_.get();
        } catch (...) {
            // Asked for later, the batch is found by a scan, which reports what is wrong with it.
        }
        return false;
    }
    pending_.get();
    // The swap hands the old batch's storage to next_ for the following read.
    std::swap(cur_, next_);
    return true;
}

// Starts reading the batch after b in the background, if there is one and the spool still holds
// it. Until TakeAhead has waited for the job, next_ belongs to it, and the file must stay open.
void IndexedRaggedPositions::ReadAheadAfter(const VornNetCDFDSG::NcFile& file, size_t b) {
    if (!spool_ || b + 1 >= Batches() || !spool_->Held(b + 1)) return;
    if (!ahead_) ahead_ = std::make_unique<ReadAhead>();
    nextBatch_ = b + 1;
    Loaded* into = &next_;
    const VornNetCDFDSG::NcFile* from = &file;
    pending_ = ahead_->Submit([this, from, b, into] { ReadBack(*from, b + 1, *into); });
}

// Makes the batch of feature i the current one. The first call also counts, plans and, with
// several batches, runs the pass. The sources are tried in order: what the count collected, the
// batch kept by the pass, the one read ahead, the spool, and last a scan of the index.
void IndexedRaggedPositions::LoadBatch(const VornNetCDFDSG::NcFile& file,
                                       const VornNetCDFDSG::NcSchema& schema, size_t i) {
    ++batch_;
    fromSpool_ = false;
    // The runs point into the found list of the batch before.
    runs_.clear();
    const bool fresh = !planned_;
    if (fresh) {
        if (!counted_) Count(file, schema);
        Plan();
        planned_ = true;
    }
    const size_t b = batchOf_[i];
    const size_t first = batchStart_[b], end = batchStart_[b + 1];
    // Testing the first feature is enough: a batch of several stays within the budget, which is no
    // larger than this limit.
    if (counts_[first] > maxPerFeature_) {
        file.Fail("feature " + std::to_string(first) + " has " + std::to_string(counts_[first]) +
                  " observations, more than the " + std::to_string(maxPerFeature_) +
                  " the reader holds at once");
    }
    if (fresh && collected_) {  // the count collected everything
        std::vector<uint64_t> next = StartBatch(b, cur_);
        // The count stored the feature here; it now becomes the place. All observations fit the
        // budget, so there is a single batch, it starts at feature 0, and the feature indexes next
        // directly.
        for (uint32_t& place : cur_.place) place = static_cast<uint32_t>(next[place]++);
        return;
    }
    bool kept = false;  // the pass left batch b in cur_
    try {
        if (fresh && Batches() > 1) {
            kept = Partition(file, schema, b);
            if (!kept) spool_.reset();
        }
    } catch (...) {
        spool_.reset();  // half written: a later batch is found by scans instead
        cur_ = Loaded();
        throw;
    }
    keptNext_ = {};
    kept_ = kNoBatch;
    // The batch read ahead is waited for before anything else of the spool is touched.
    fromSpool_ = kept || TakeAhead(b);
    if (!fromSpool_ && spool_ && spool_->Held(b)) {
        fromSpool_ = true;
        ReadBack(file, b, cur_);
    }
    if (fromSpool_) {
        ReadAheadAfter(file, b);
        return;
    }
    std::vector<uint64_t> next = StartBatch(b, cur_);
    cur_.found.clear();
    cur_.place.clear();
    cur_.found.reserve(cur_.offsets.back());
    cur_.place.reserve(cur_.offsets.back());
    ++scans_;
    for (size_t block = 0; block < blockLeast_.size(); ++block) {
        // Nothing in the block can belong to the batch; a block without any feature is skipped by
        // the first test.
        if (blockLeast_[block] >= end || blockMost_[block] < first) continue;
        ReadIndexBlock(file, schema, block, false);
        Collect(first, end, block * kIndexBlock, next);
    }
}

// The number of observations of feature i, with its batch loaded. An index past the features gives
// 0 and loads nothing. Asking in ascending order keeps the read-ahead useful.
size_t IndexedRaggedPositions::Select(const VornNetCDFDSG::NcFile& file,
                                      const VornNetCDFDSG::NcSchema& schema, size_t i) {
    if (i >= featureCount_) return 0;
    if (!planned_ || i < cur_.first || i >= cur_.end) LoadBatch(file, schema, i);
    return static_cast<size_t>(cur_.offsets[i - cur_.first + 1] - cur_.offsets[i - cur_.first]);
}

// Writes the positions of feature i in the file to out, in file order. It may load another batch,
// which replaces the values SpooledValues and Gather refer to.
void IndexedRaggedPositions::Positions(const VornNetCDFDSG::NcFile& file,
                                       const VornNetCDFDSG::NcSchema& schema, size_t i,
                                       std::vector<size_t>& out) {
    out.assign(Select(file, schema, i), 0);
    if (out.empty()) return;
    const uint64_t from = cur_.offsets[i - cur_.first];
    if (fromSpool_ && !positioned_) file.Fail("positions asked for of a batch read back without them");
    if (fromSpool_ && !runsNeeded_) {
        std::copy(cur_.ordered.begin() + static_cast<ptrdiff_t>(from),
                  cur_.ordered.begin() + static_cast<ptrdiff_t>(from + out.size()), out.begin());
        return;
    }
    // In this form the batch is not sorted by feature, so all of it is searched, and each hit goes
    // to its place within the feature.
    for (size_t r = 0; r < cur_.found.size(); ++r) {
        if (cur_.place[r] >= from && cur_.place[r] < from + out.size())
            out[cur_.place[r] - from] = cur_.found[r];
    }
}

// Groups the positions into runs, each fetched by one read. Positions 10, 12, 70 and 200 make two
// runs: the steps 2 and 58 are within kGap, 130 is not, so the first read covers 10 to 70. A run
// spans at most kIndexBlock positions, which bounds the buffer.
void IndexedRaggedPositions::FindRuns() {
    runs_.clear();
    const uint64_t* found = cur_.found.data();
    const size_t n = cur_.found.size();
    size_t r = 0;
    while (r < n) {
        const uint64_t a = found[r];
        size_t e = r;
        while (e + 1 < n && found[e + 1] - found[e] <= kGap && found[e + 1] - a < kIndexBlock) ++e;
        runs_.push_back({r, e});
        r = e + 1;
    }
}

// The variable's values for the whole current batch, ordered by place, or null when the batch did
// not come from the spool or the variable was not spooled. The pointer refers to the current
// batch, so do not use it after another one is loaded.
const VornNetCDFDSG::RawBlock* IndexedRaggedPositions::SpooledValues(const Variable& var) const {
    if (!fromSpool_) return nullptr;
    for (size_t v = 0; v < spooled_.size(); ++v) {
        if (spooled_[v].var == &var) return &cur_.values[v];
    }
    return nullptr;
}

// Reads a variable for the whole current batch and puts its values in the order of the places. It
// needs found and place, so it fails for a spooled batch that was built without them. The file is
// read run by run, gaps included, and only the wanted positions are copied.
void IndexedRaggedPositions::Gather(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema,
                                    const Variable& var, VornNetCDFDSG::RawBlock& out) {
    if (fromSpool_ && !runsNeeded_) {
        file.Fail("variable " + var.Name() + " is read at observations without having been named to be");
    }
    out.count = 0;
    out.bytes.clear();
    out.strings.clear();
    // Worked out once per batch and shared by all variables gathered from it.
    if (runs_.empty() && !cur_.found.empty()) FindRuns();
    for (const Run& run : runs_) {
        const uint64_t a = cur_.found[run.first];
        const size_t n = static_cast<size_t>(cur_.found[run.last] - a + 1);
        var.Read(file, schema, {static_cast<size_t>(a)}, {n}, block_);
        // Elements per observation: more than one for a char array read as text.
        const size_t width = block_.count / n;
        // The first run shows the type and width, and out is sized for all runs then, since places
        // may lie anywhere in the batch.
        if (run.first == 0) {
            out.type = block_.type;
            out.count = cur_.found.size() * width;
            if (block_.type == NC_STRING) {
                out.strings.resize(out.count);
            } else {
                out.bytes.resize(out.count * ncio::NcTypeSize(block_.type));
            }
        }
        const size_t size = ncio::NcTypeSize(block_.type);
        // Copies by element size alone, as the bits need no interpretation. For a text of width
        // 20, position found - a = 3 begins at element 60.
        auto copy = [&](auto unit) {  // one element of `width` units a position
            using U = decltype(unit);
            const U* __restrict from = reinterpret_cast<const U*>(block_.bytes.data());
            U* __restrict to = reinterpret_cast<U*>(out.bytes.data());
            const uint64_t* found = cur_.found.data();
            const uint32_t* place = cur_.place.data();
            if (width == 1) {
                for (size_t k = run.first; k <= run.last; ++k) to[place[k]] = from[found[k] - a];
                return;
            }
            for (size_t k = run.first; k <= run.last; ++k) {
                const size_t f = static_cast<size_t>(found[k] - a) * width, t = size_t{place[k]} * width;
                for (size_t w = 0; w < width; ++w) to[t + w] = from[f + w];
            }
        };
        if (block_.type == NC_STRING) {
            for (size_t k = run.first; k <= run.last; ++k) {
                const size_t from = static_cast<size_t>(cur_.found[k] - a) * width;
                const size_t to = static_cast<size_t>(cur_.place[k]) * width;
                // Moving is enough, because each position has one place and the block is read anew
                // for the next run.
                for (size_t w = 0; w < width; ++w) out.strings[to + w] = std::move(block_.strings[from + w]);
            }
        } else if (size == 8) {
            copy(uint64_t{});
        } else if (size == 4) {
            copy(uint32_t{});
        } else if (size == 2) {
            copy(uint16_t{});
        } else {
            copy(uint8_t{});
        }
    }
}

}  // namespace VornDSG
