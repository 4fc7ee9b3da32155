#pragma once
// The observations of an indexed ragged file grouped by feature, for a batch of consecutive features at a
// time. A first scan of the index variable counts each feature's observations; from the counts every batch
// takes as many features as fill its budget of positions, and costs one more scan, which skips the blocks of
// the index that hold none of the batch's features. Memory stays the same however many observations the file
// holds; a file whose observations fit the budget is scanned once, the count collecting them too.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dsg/NcFile.h"
#include "platform/dsg/NcSchema.h"
#include "platform/dsg/Variable.h"

namespace VornDSG {

class IndexedRaggedPositions {
  public:
    // budget: positions one batch holds; a single feature with more observations than the budget is still
    // held whole, up to maxPerFeature, beyond which it is refused.
    IndexedRaggedPositions(const Variable& index, size_t featureCount, size_t obsLength, size_t budget,
                           size_t maxPerFeature);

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
    size_t FirstInBatch(size_t i) const { return static_cast<size_t>(offsets_[i - first_]); }
    // Changes with every batch loaded; equal for the same batch.
    size_t BatchId() const { return scans_; }

    // Scans of the index so far: the count, and one per batch after it unless the count held everything.
    size_t Scans() const { return scans_; }

  private:
    // Reads block b of the index into block_ and, when asked, as doubles (NaN for a missing index) into
    // values_.
    void ReadIndexBlock(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema, size_t b,
                        bool decode);
    void Count(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema);
    void LoadBatch(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema, size_t first);
    // Makes offsets_ for features [first, end) and returns, per feature, where its next position goes.
    std::vector<uint64_t> StartBatch(size_t first, size_t end);
    void Collect(size_t first, size_t end, size_t start, std::vector<uint64_t>& next);

    const Variable& index_;
    size_t featureCount_;
    size_t obsLength_;
    size_t budget_;
    size_t maxPerFeature_;
    size_t scans_ = 0;

    bool counted_ = false;
    std::vector<uint64_t> counts_;  // observations per feature
    // Per block of the index, the least and greatest feature it names (least > greatest: none).
    std::vector<size_t> blockLeast_, blockMost_;

    // The batch: features [first_, end_), the observations of feature first_ + f from element offsets_[f]
    // of a gathered block.
    size_t first_ = 0;
    size_t end_ = 0;
    std::vector<uint64_t> offsets_;
    // The batch's positions ascending (in the order of the scan) and, for each, its place in feature order.
    std::vector<uint64_t> found_;
    std::vector<uint32_t> place_;
    VornNetCDFDSG::RawBlock block_;
    std::vector<double> values_;
};

}  // namespace VornDSG
