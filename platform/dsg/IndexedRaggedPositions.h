#pragma once
// The observations of an indexed ragged file grouped by feature, for a batch of consecutive features at a
// time. Each batch costs one scan of the index variable, read in blocks; a batch holds at most a fixed budget
// of positions, so memory stays the same however many features and observations the file holds. A file whose
// observations fit the budget is scanned once.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dsg/NcFile.h"
#include "platform/dsg/NcSchema.h"
#include "platform/dsg/Variable.h"

namespace VornDSG {

class IndexedRaggedPositions {
  public:
    // budget: positions (and features) one batch holds, at most maxPerFeature; a single feature with more
    // observations than the budget is still held whole, up to maxPerFeature, beyond which it is refused.
    IndexedRaggedPositions(const Variable& index, size_t featureCount, size_t obsLength, size_t budget,
                           size_t maxPerFeature);

    // The observations of feature i, ascending. Features are asked for in ascending order; asking for an
    // earlier one scans again.
    void Positions(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema, size_t i,
                   std::vector<size_t>& out);

    // The values of a variable at every observation of the batch that holds feature i (the batch Positions
    // last loaded), in the order of the batch's features, read in runs along the file. Feature i's
    // observations start at element FirstInBatch(i).
    void Gather(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema, const Variable& var,
                VornNetCDFDSG::RawBlock& out);
    size_t FirstInBatch(size_t i) const { return static_cast<size_t>(offsets_[i - first_]); }
    // Changes with every batch loaded; equal for the same batch.
    size_t BatchId() const { return scans_; }

    // Scans of the index so far (one per batch).
    size_t Scans() const { return scans_; }

  private:
    void LoadBatch(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema, size_t first);
    // Drops the last features of the batch being scanned so that at most half the budget stays (always
    // keeping the first feature); returns the new number of features.
    size_t Shrink(std::vector<uint64_t>& counts);

    const Variable& index_;
    size_t featureCount_;
    size_t obsLength_;
    size_t budget_;
    size_t maxPerFeature_;
    size_t scans_ = 0;

    // The batch: features [first_, end_), the observations of feature first_ + f at
    // positions_[offsets_[f] .. offsets_[f + 1]).
    size_t first_ = 0;
    size_t end_ = 0;
    std::vector<uint64_t> offsets_;
    std::vector<uint64_t> positions_;
    // The batch's positions ascending (in the order of the scan) and, for each, its place in positions_;
    // while scanning, the feature (relative to first_) it belongs to.
    std::vector<uint64_t> found_;
    std::vector<uint32_t> owner_;
    VornNetCDFDSG::RawBlock block_;
};

}  // namespace VornDSG
