#include "platform/dsg/IndexedRaggedPositions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/ncio/NcTypeDispatch.h"

namespace VornDSG {
namespace {

constexpr size_t kIndexBlock = size_t{1} << 18;  // index values per read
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

void IndexedRaggedPositions::ReadIndexBlock(const VornNetCDFDSG::NcFile& file,
                                            const VornNetCDFDSG::NcSchema& schema, size_t b, bool decode) {
    const size_t start = b * kIndexBlock;
    const size_t n = std::min(kIndexBlock, obsLength_ - start);
    index_.Read(file, schema, {start}, {n}, block_);
    values_.resize(n);
    if (decode) index_.DecodeDoubles(block_, 0, n, values_.data());
}

std::vector<uint64_t> IndexedRaggedPositions::StartBatch(size_t first, size_t end) {
    first_ = first;
    end_ = end;
    offsets_.assign(end - first + 1, 0);
    for (size_t f = first; f < end; ++f) offsets_[f - first + 1] = offsets_[f - first] + counts_[f];
    return std::vector<uint64_t>(offsets_.begin(), offsets_.end() - 1);
}

void IndexedRaggedPositions::Collect(size_t first, size_t end, size_t start, std::vector<uint64_t>& next) {
    // The entry checked every index when it opened the file; a missing one marks an unused observation.
    const double least = static_cast<double>(first), bound = static_cast<double>(end);
    auto take = [&](size_t j, double k) {
        const size_t f = static_cast<size_t>(k) - first;
        found_.push_back(start + j);
        place_.push_back(static_cast<uint32_t>(next[f]++));
    };
    // Unpacked, the raw values are the indexes: a tight scan of them, and the missing-value tests only for
    // the few that fall in the batch.
    const bool raw = !index_.IsPacked() && ncio::VisitNcNumber(
                                               block_.type,
                                               [&]<typename T>() {
                                                   const T* v = block_.As<T>();
                                                   for (size_t j = 0; j < block_.count; ++j) {
                                                       const double k = static_cast<double>(v[j]);
                                                       if (!(k >= least && k < bound)) continue;
                                                       if (!std::isnan(index_.DecodeDouble(block_, j)))
                                                           take(j, k);
                                                   }
                                                   return true;
                                               },
                                               [] { return false; });
    if (raw) return;
    index_.DecodeDoubles(block_, 0, block_.count, values_.data());
    for (size_t j = 0; j < values_.size(); ++j) {
        if (values_[j] >= least && values_[j] < bound) take(j, values_[j]);
    }
}

void IndexedRaggedPositions::Count(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema) {
    ++scans_;
    counts_.assign(featureCount_, 0);
    const size_t blocks = (obsLength_ + kIndexBlock - 1) / kIndexBlock;
    blockLeast_.assign(blocks, std::numeric_limits<size_t>::max());
    blockMost_.assign(blocks, 0);
    const double features = static_cast<double>(featureCount_);
    // When every observation fits the budget, the count collects them too (place_ holding the feature).
    const bool collect = obsLength_ <= budget_;
    found_.clear();
    place_.clear();
    for (size_t b = 0; b < blocks; ++b) {
        ReadIndexBlock(file, schema, b, true);
        size_t least = std::numeric_limits<size_t>::max(), most = 0;
        for (size_t j = 0; j < values_.size(); ++j) {
            const double k = values_[j];
            if (!(k >= 0 && k < features)) continue;
            const size_t f = static_cast<size_t>(k);
            ++counts_[f];
            if (collect) {
                found_.push_back(b * kIndexBlock + j);
                place_.push_back(static_cast<uint32_t>(f));
            }
            least = std::min(least, f);
            most = std::max(most, f);
        }
        blockLeast_[b] = least;
        blockMost_[b] = most;
    }
    counted_ = true;
}

void IndexedRaggedPositions::LoadBatch(const VornNetCDFDSG::NcFile& file,
                                       const VornNetCDFDSG::NcSchema& schema, size_t first) {
    const bool fresh = !counted_;
    if (fresh) Count(file, schema);
    if (counts_[first] > maxPerFeature_) {
        file.Fail("feature " + std::to_string(first) + " has " + std::to_string(counts_[first]) +
                  " observations, more than the " + std::to_string(maxPerFeature_) +
                  " the reader holds at once");
    }
    size_t end = first + 1;
    uint64_t total = counts_[first];
    while (end < featureCount_ && total + counts_[end] <= budget_) total += counts_[end++];
    if (fresh && first == 0 && end == featureCount_ && obsLength_ <= budget_) {
        std::vector<uint64_t> next = StartBatch(first, end);
        for (uint32_t& place : place_) place = static_cast<uint32_t>(next[place]++);
        return;
    }
    ++scans_;
    std::vector<uint64_t> next = StartBatch(first, end);
    found_.clear();
    place_.clear();
    found_.reserve(offsets_.back());
    place_.reserve(offsets_.back());
    for (size_t b = 0; b < blockLeast_.size(); ++b) {
        if (blockLeast_[b] >= end || blockMost_[b] < first) continue;
        ReadIndexBlock(file, schema, b, false);
        Collect(first, end, b * kIndexBlock, next);
    }
}

size_t IndexedRaggedPositions::Select(const VornNetCDFDSG::NcFile& file,
                                      const VornNetCDFDSG::NcSchema& schema, size_t i) {
    if (i >= featureCount_) return 0;
    if (!counted_ || i < first_ || i >= end_) LoadBatch(file, schema, i);
    return static_cast<size_t>(offsets_[i - first_ + 1] - offsets_[i - first_]);
}

void IndexedRaggedPositions::Positions(const VornNetCDFDSG::NcFile& file,
                                       const VornNetCDFDSG::NcSchema& schema, size_t i,
                                       std::vector<size_t>& out) {
    out.assign(Select(file, schema, i), 0);
    if (out.empty()) return;
    const uint64_t from = offsets_[i - first_];
    for (size_t r = 0; r < found_.size(); ++r) {
        if (place_[r] >= from && place_[r] < from + out.size()) out[place_[r] - from] = found_[r];
    }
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
        auto copy = [&](auto unit) {  // one element of `width` units a position
            using U = decltype(unit);
            const U* from = reinterpret_cast<const U*>(block_.bytes.data());
            U* to = reinterpret_cast<U*>(out.bytes.data());
            for (size_t k = r; k <= e; ++k) {
                const size_t f = static_cast<size_t>(found_[k] - a) * width, t = size_t{place_[k]} * width;
                for (size_t w = 0; w < width; ++w) to[t + w] = from[f + w];
            }
        };
        if (block_.type == NC_STRING) {
            for (size_t k = r; k <= e; ++k) {
                const size_t from = static_cast<size_t>(found_[k] - a) * width;
                const size_t to = static_cast<size_t>(place_[k]) * width;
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
        r = e + 1;
    }
}

}  // namespace VornDSG
