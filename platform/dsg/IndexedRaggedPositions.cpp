#include "platform/dsg/IndexedRaggedPositions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/ncio/NcTypeDispatch.h"

namespace VornDSG {
namespace {

constexpr size_t kIndexBlock = size_t{1} << 20;  // index values per read
constexpr size_t kGap = 64;                      // positions this close are read together, the gap with them

}  // namespace

IndexedRaggedPositions::IndexedRaggedPositions(const Variable& index, size_t featureCount, size_t obsLength,
                                               size_t budget, size_t maxPerFeature)
    : index_(index),
      featureCount_(featureCount),
      obsLength_(obsLength),
      budget_(std::clamp<size_t>(budget, 1,
                                 std::min<size_t>(maxPerFeature, std::numeric_limits<uint32_t>::max()))),
      maxPerFeature_(maxPerFeature) {}

void IndexedRaggedPositions::Positions(const VornNetCDFDSG::NcFile& file,
                                       const VornNetCDFDSG::NcSchema& schema, size_t i,
                                       std::vector<size_t>& out) {
    out.clear();
    if (i >= featureCount_) return;
    if (i < first_ || i >= end_) LoadBatch(file, schema, i);
    const size_t f = i - first_;
    out.assign(positions_.begin() + static_cast<std::ptrdiff_t>(offsets_[f]),
               positions_.begin() + static_cast<std::ptrdiff_t>(offsets_[f + 1]));
}

size_t IndexedRaggedPositions::Shrink(std::vector<uint64_t>& counts) {
    size_t keep = 1;
    uint64_t kept = counts[0];
    while (keep < counts.size() && kept + counts[keep] <= budget_ / 2) kept += counts[keep++];
    counts.resize(keep);
    size_t w = 0;
    for (size_t r = 0; r < found_.size(); ++r) {
        if (owner_[r] >= keep) continue;
        found_[w] = found_[r];
        owner_[w] = owner_[r];
        ++w;
    }
    found_.resize(w);
    owner_.resize(w);
    return keep;
}

void IndexedRaggedPositions::LoadBatch(const VornNetCDFDSG::NcFile& file,
                                       const VornNetCDFDSG::NcSchema& schema, size_t first) {
    ++scans_;
    size_t features = std::min(budget_, featureCount_ - first);
    std::vector<uint64_t> counts(features, 0);
    found_.clear();
    owner_.clear();
    // The scan holds one position over the budget before it shrinks the batch; reserving that keeps the
    // vectors from doubling past it.
    const size_t most = std::min(budget_, obsLength_) + 1;
    found_.reserve(most);
    owner_.reserve(most);
    // Once the first feature alone outgrows maxPerFeature_ the scan only counts, for the message.
    bool overflowed = false;
    for (size_t start = 0; start < obsLength_; start += kIndexBlock) {
        const size_t n = std::min(kIndexBlock, obsLength_ - start);
        index_.Read(file, schema, {start}, {n}, block_);
        for (size_t j = 0; j < n; ++j) {
            const double k = index_.DecodeDouble(block_, j);
            // The entry checked every index when it opened the file; missing ones mark unused observations.
            if (std::isnan(k) || k < static_cast<double>(first) ||
                k >= static_cast<double>(first + features)) {
                continue;
            }
            const size_t f = static_cast<size_t>(k) - first;
            ++counts[f];
            if (overflowed) continue;
            found_.push_back(start + j);
            owner_.push_back(static_cast<uint32_t>(f));
            const bool single = features == 1;
            if (!single && found_.size() > budget_) {
                features = Shrink(counts);
            } else if (single && found_.size() > maxPerFeature_) {
                overflowed = true;
            }
        }
    }
    if (overflowed) {
        file.Fail("feature " + std::to_string(first) + " has " + std::to_string(counts[0]) +
                  " observations, more than the " + std::to_string(maxPerFeature_) +
                  " the reader holds at once");
    }
    first_ = first;
    end_ = first + features;
    offsets_.assign(features + 1, 0);
    for (size_t f = 0; f < features; ++f) offsets_[f + 1] = offsets_[f] + counts[f];
    positions_.resize(found_.size());
    // Scatter in scan order, so that each feature's positions stay ascending.
    for (size_t r = 0; r < found_.size(); ++r) {
        const uint64_t place = offsets_[owner_[r]]++;
        positions_[place] = found_[r];
        owner_[r] = static_cast<uint32_t>(place);
    }
    for (size_t f = features; f > 0; --f) offsets_[f] = offsets_[f - 1];
    offsets_[0] = 0;
}

void IndexedRaggedPositions::Gather(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema,
                                    const Variable& var, VornNetCDFDSG::RawBlock& out) {
    out.count = 0;
    out.bytes.clear();
    out.strings.clear();
    size_t r = 0;
    while (r < found_.size()) {
        const uint64_t a = found_[r];
        size_t e = r;
        while (e + 1 < found_.size() && found_[e + 1] - found_[e] <= kGap && found_[e + 1] - a < kIndexBlock)
            ++e;
        const size_t n = static_cast<size_t>(found_[e] - a + 1);
        var.Read(file, schema, {static_cast<size_t>(a)}, {n}, block_);
        // Elements per observation: more than one for a char array read as text.
        const size_t width = block_.count / n;
        if (r == 0) {
            out.type = block_.type;
            out.count = found_.size() * width;
            if (block_.type == NC_STRING) {
                out.strings.resize(out.count);
            } else {
                out.bytes.resize(out.count * ncio::NcTypeSize(block_.type));
            }
        }
        const size_t size = ncio::NcTypeSize(block_.type);
        for (size_t k = r; k <= e; ++k) {
            const size_t from = static_cast<size_t>(found_[k] - a) * width;
            const size_t to = static_cast<size_t>(owner_[k]) * width;
            if (block_.type == NC_STRING) {
                for (size_t w = 0; w < width; ++w) out.strings[to + w] = std::move(block_.strings[from + w]);
            } else {
                std::memcpy(out.bytes.data() + to * size, block_.bytes.data() + from * size, width * size);
            }
        }
        r = e + 1;
    }
}

}  // namespace VornDSG
