#pragma once
// The observations of an indexed ragged file grouped by feature, for a batch of consecutive features at a
// time. A first scan of the index variable counts each feature's observations (the entry's check of the
// index, when it hands its counts over); from the counts the features are cut into batches that each fill a
// budget of positions. A second scan then reads the index and the spooled variables along the file in long
// reads, several blocks at once on threads that also work out each observation's batch, while threads that
// each own a range of batches copy the blocks read before into their buffers, and so writes every
// observation, with its values, to a scratch file grouped by batch (see BatchSpool), from which each batch is
// read back whole, the next one on that thread (its later half on another) while the one before is consumed:
// the file is read once in order whatever its size and layout, and memory stays the same however many
// observations it holds. A file whose observations fit the budget is scanned once; one that cannot use a
// scratch file (too large for 32-bit positions, or no temporary folder) is scanned once more per batch
// instead, skipping the blocks of the index that hold none of the batch's features, and its values are read
// in runs.

#include <cstddef>
#include <cstdint>
#include <future>
#include <limits>
#include <memory>
#include <vector>

#include "platform/dsg/BatchSpool.h"
#include "platform/dsg/NcFile.h"
#include "platform/dsg/NcSchema.h"
#include "platform/dsg/RaggedIndexCounts.h"
#include "platform/dsg/ReadAhead.h"
#include "platform/dsg/Variable.h"

namespace VornDSG {

class IndexedRaggedPositions {
  public:
    // budget: positions one batch holds; a single feature with more observations than the budget is still
    // held whole, up to maxPerFeature, beyond which it is refused.
    IndexedRaggedPositions(const Variable& index, size_t featureCount, size_t obsLength, size_t budget,
                           size_t maxPerFeature);

    // The variables read at the observations, whose values the second scan groups with the positions where
    // it can; the others are read in runs (text of any length, NetCDF strings and values an overlay made).
    // Called before the first Select; a variable not named is not read from a batch of the spool. Without
    // positions, a batch read back from the spool does not know them where every variable is spooled (they
    // are of no use then but to Positions, which asks for them), and the scratch file is the smaller.
    void Spool(const VornNetCDFDSG::NcSchema& schema, const std::vector<const Variable*>& vars,
               bool positions = true);

    // The counts of a scan made before (the entry's, when it checked the index), so that the index is not
    // scanned again to count; called before the first Select.
    void UseCounts(const RaggedIndexCounts& counts);

    // Loads the batch that holds feature i and returns the number of its observations. Features are asked
    // for in ascending order; asking for an earlier one scans again.
    size_t Select(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema, size_t i);
    // The observations of feature i, ascending.
    void Positions(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema, size_t i,
                   std::vector<size_t>& out);

    // The values of a variable at every observation of the batch loaded last, in the order of the batch's
    // features, read in runs along the file. Feature i's observations start at element FirstInBatch(i).
    void Gather(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema, const Variable& var,
                VornNetCDFDSG::RawBlock& out);
    // The same values of a spooled variable as the batch read them back from the scratch file, valid until
    // the next batch loads; null when the variable is not spooled or there is no scratch file.
    const VornNetCDFDSG::RawBlock* SpooledValues(const Variable& var) const;
    size_t FirstInBatch(size_t i) const { return static_cast<size_t>(cur_.offsets[i - cur_.first]); }
    // The end of the features of the batch loaded last (FirstInBatch holds for it too).
    size_t BatchEnd() const { return cur_.end; }
    // Changes with every batch loaded; equal for the same batch.
    size_t BatchId() const { return batch_; }

    // Scans of the index so far.
    size_t Scans() const { return scans_; }
    // Batches the features are cut into (known after the first Select).
    size_t Batches() const { return batchStart_.empty() ? 0 : batchStart_.size() - 1; }

  private:
    // Reads block b of the index into block_ and, when asked, as doubles (NaN for a missing index) into
    // values_.
    void ReadIndexBlock(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema, size_t b,
                        bool decode);
    void Count(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema);
    // Cuts the features into batches from the counts.
    void Plan();
    // Writes every position, with the spooled values, to the scratch file under its batch, but those of
    // batch kept, which go straight into cur_ as if read back (the first batch asked for has no read-back
    // to wait for then); false when there can be no scratch file.
    bool Partition(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema, size_t kept);
    // Loads the batch that holds feature i.
    void LoadBatch(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema, size_t i);
    void Collect(size_t first, size_t end, size_t start, std::vector<uint64_t>& next);

    const Variable& index_;
    size_t featureCount_;
    size_t obsLength_;
    size_t budget_;
    size_t maxPerFeature_;
    size_t scans_ = 0;
    size_t batch_ = 0;  // batches loaded so far

    bool counted_ = false;
    bool collected_ = false;  // the count collected every position, all in one batch
    bool planned_ = false;
    std::vector<uint64_t> counts_;  // observations per feature
    // Per block of the index, the least and greatest feature it names (least > greatest: none).
    std::vector<size_t> blockLeast_, blockMost_;
    // Batch b holds features [batchStart_[b], batchStart_[b + 1]); batchOf_ is each feature's batch.
    std::vector<size_t> batchStart_;
    std::vector<uint32_t> batchOf_;
    // The partition: batch b holds the positions [part_[b], part_[b + 1]) of all of them in batch order.
    std::vector<uint64_t> part_;
    std::unique_ptr<BatchSpool> spool_;
    // The batch loaded last came from the spool. A batch is read from it once; asked for again, it is
    // found by a scan of the index and its values are read in runs.
    bool fromSpool_ = false;
    // Some variable read is not spooled, so that a batch's positions are kept ascending for runs to read
    // it in (found and place); else they are kept in feature order alone (ordered).
    bool runsNeeded_ = true;
    bool positionsWanted_ = true;
    // The fields of a record of the spool: the feature's place in its batch in featureBytes_ (1, 2 or 4,
    // as the largest batch needs), its position where positioned_, then the spooled values.
    size_t featureBytes_ = 4;
    bool positioned_ = true;
    size_t ValueField(size_t v) const { return v + (positioned_ ? 2 : 1); }
    // The spooled variables: raw bytes and elements an observation.
    struct Spooled {
        const Variable* var;
        nc_type type;
        size_t bytes;
        size_t width;
    };
    std::vector<Spooled> spooled_;

    // A batch: features [first, end), the observations of feature first + f from element offsets[f] of a
    // gathered block; the positions ascending (in the order of the scan) with, for each, its place in
    // feature order; from the spool, each spooled variable's values in feature order.
    struct Loaded {
        size_t first = 0;
        size_t end = 0;
        std::vector<uint64_t> offsets;
        std::vector<uint64_t> found;
        std::vector<uint32_t> place;
        std::vector<uint32_t> ordered;
        std::vector<VornNetCDFDSG::RawBlock> values;
    };
    // Makes into's offsets for the features of batch b and returns, per feature, where its next position
    // goes.
    std::vector<uint64_t> StartBatch(size_t b, Loaded& into) const;
    // Reads batch b back from the spool; throws, naming the scratch file, for a record outside it.
    // A batch's parts of chunks but the first are read on threads of their own meanwhile, where the order
    // of its records matters to nothing but their places (see partCounts_).
    void ReadBack(const VornNetCDFDSG::NcFile& file, size_t b, Loaded& into);
    // Makes into ready for the records of batch b and returns, per feature, where its next one goes.
    std::vector<uint64_t> StartSpooledBatch(size_t b, Loaded& into) const;
    // Reads chunks [begin, end) of a batch back into into, the next record of feature first + f going to
    // place next[f], below limit[f].
    void ReadChunks(const VornNetCDFDSG::NcFile& file, const BatchSpool::Span* begin,
                    const BatchSpool::Span* end, std::vector<uint64_t> next,
                    const std::vector<uint64_t>& limit, Loaded& into) const;
    // The places in feature order of n records read back (into place), and their positions.
    template <size_t kBytes>
    void Place(const VornNetCDFDSG::NcFile& file, const unsigned char* records, size_t n,
               std::vector<uint64_t>& next, const std::vector<uint64_t>& limit, uint32_t* place,
               Loaded& into) const;
    // The spooled values of a chunk of n records read back into a batch's blocks, record k's at place[k].
    void ScatterValues(const unsigned char* chunk, size_t n, const uint32_t* place, Loaded& into) const;
    // Takes the batch read ahead when it is batch b, after waiting for it.
    bool TakeAhead(size_t b);
    // Reads the batch after b back from the spool on a thread of its own, where it is there.
    void ReadAheadAfter(const VornNetCDFDSG::NcFile& file, size_t b);
    Loaded cur_;
    Loaded next_;
    // A batch is read back in parts of its chunks, each on a thread of its own. Per part but the last and per
    // feature (part j's of feature f at j * featureCount_ + f), its observations in that part, counted by the
    // pass, so that each part can be placed without the ones before; empty when a batch is read back in one
    // piece.
    std::vector<uint32_t> partCounts_;
    // Per batch, the records before each part but the first (batch b's part j at b * (parts - 1) + j - 1).
    std::vector<uint64_t> partStarts_;
    // Counts the n records of a run of batch b, whose places in the batch are place[0..n), in their parts.
    void CountParts(size_t b, const uint32_t* place, size_t n);
    size_t nextBatch_ = 0;
    std::future<void> pending_;

    // One block of the index with the spooled variables' values beside it, as the pass reads them.
    struct PassBlock {
        VornNetCDFDSG::RawBlock index;
        std::vector<uint32_t> batch;  // each observation's batch
        std::vector<uint32_t> place;  // its feature's place in the batch
        std::vector<VornNetCDFDSG::RawBlock> values;
    };
    // Reads the pass block that starts at observation start and works out its observations' batches and
    // places: a job of a reading thread, several of which read blocks at once.
    void ReadPassBlock(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema, size_t start,
                       PassBlock& into) const;
    // Works out the batch and place of each observation of a pass block read, which starts at observation
    // start.
    void AssignPassBlock(PassBlock& into, size_t start) const;
    // The batches [first, end) that one copying thread of the pass owns: it alone appends their records.
    struct BatchRange {
        size_t first, end;
        std::vector<uint32_t> keptPlace;  // the places of a run of the kept batch, where the range holds it
    };
    // The batches of each scratch file, one range a copying thread.
    std::vector<BatchRange> CopyRanges() const;
    // Reads the pass blocks that start at the given observations on several threads, and copies each, in the
    // order of the file, into the buffers of its batches, a thread a range of batches.
    void RunPass(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema,
                 const std::vector<size_t>& starts);
    // The same from the raw values of an index of integers; false, having done nothing, for another index.
    bool AssignRaw(PassBlock& into) const;
    // The index's raw values in range are all features (see Variable::RawValuesIndex).
    bool rawIndex_ = false;
    // Appends the records of the batches of range of a pass block that starts at observation start.
    void SpoolBlock(const VornNetCDFDSG::NcFile& file, const PassBlock& from, size_t start,
                    BatchRange& range);
    // Puts observations [j, j + n) of a pass block, all of the kept batch, in their places in cur_.
    void KeepRun(const VornNetCDFDSG::NcFile& file, const PassBlock& from, size_t start, size_t j, size_t n,
                 std::vector<uint32_t>& keptPlace);
    [[noreturn]] void KeptChanged(const VornNetCDFDSG::NcFile& file, size_t feature) const;
    // The batch the pass keeps (kNoBatch outside it), where each of its features' next observation goes, and
    // the places of a run of them.
    size_t kept_ = std::numeric_limits<uint32_t>::max();
    std::vector<uint64_t> keptNext_;
    // Appends the records of observations [j, j + n) of a pass block, all of batch b, with each variable's
    // values copied in a loop of its own.
    void SpoolRun(const PassBlock& from, size_t start, size_t j, size_t n, size_t b);
    // The blocks being read or copied; the copying threads walk them in turn.
    std::vector<PassBlock> pass_;

    // The runs Gather reads: entries [first, last] of cur_.found each, close enough to be read at once.
    struct Run {
        size_t first, last;
    };
    std::vector<Run> runs_;
    void FindRuns();
    VornNetCDFDSG::RawBlock block_;
    std::vector<double> values_;
    // Read the parts of batches but the first, called by ahead_'s jobs.
    std::vector<std::unique_ptr<ReadAhead>> partReaders_;
    // Last, so that it stops (and its job under way ends) before the blocks it reads into go.
    std::unique_ptr<ReadAhead> ahead_;
};

}  // namespace VornDSG
