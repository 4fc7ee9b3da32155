#include "platform/dsg/IndexedRaggedPositions.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/ncio/NcTypeDispatch.h"

namespace VornDSG {
namespace {

constexpr size_t kIndexBlock = size_t{1} << 18;  // index values per read
constexpr size_t kGap = 64;                      // positions this close are read together, the gap with them
constexpr size_t kBucketEntries = size_t{1} << 18;  // entries buffered for the scratch file, over all batches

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
    auto scan = [&]<typename T>() {
        const T* v = block_.As<T>();
        for (size_t j = 0; j < block_.count; ++j) {
            const double k = static_cast<double>(v[j]);
            if (k >= least && k < bound && !std::isnan(index_.DecodeDouble(block_, j))) take(j, k);
        }
        return true;
    };
    const bool raw = !index_.IsPacked() && ncio::VisitNcNumber(block_.type, scan, [] { return false; });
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

bool IndexedRaggedPositions::Partition(const VornNetCDFDSG::NcFile& file,
                                       const VornNetCDFDSG::NcSchema& schema) {
    const size_t batches = Batches();
    constexpr uint64_t kMost = std::numeric_limits<uint32_t>::max();
    if (obsLength_ > kMost || featureCount_ > kMost || batches > kMost) return false;
    scratch_.reset(std::tmpfile());
    if (!scratch_) return false;
    const int fd = fileno(scratch_.get());
    part_.assign(batches + 1, 0);
    for (size_t b = 0; b < batches; ++b) {
        uint64_t n = 0;
        for (size_t f = batchStart_[b]; f < batchStart_[b + 1]; ++f) n += counts_[f];
        part_[b + 1] = part_[b] + n;
    }
    // Each batch's entries are buffered and written behind the ones before them, so that every batch's part
    // lists its positions ascending.
    const size_t room = std::clamp<size_t>(kBucketEntries / batches, 16, 4096);
    std::vector<Entry> buffer(room * batches);
    std::vector<size_t> held(batches, 0);
    std::vector<uint64_t> written(part_.begin(), part_.end() - 1);
    auto flush = [&](size_t b) {
        const char* data = reinterpret_cast<const char*>(buffer.data() + b * room);
        size_t bytes = held[b] * sizeof(Entry);
        off_t at = static_cast<off_t>(written[b] * sizeof(Entry));
        while (bytes > 0) {
            const ssize_t done = pwrite(fd, data, bytes, at);
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) {
                file.Fail(std::string("cannot write the scratch file that groups the observations (") +
                          std::strerror(errno) + ")");
            }
            data += done, at += done, bytes -= static_cast<size_t>(done);
        }
        written[b] += held[b];
        held[b] = 0;
    };
    ++scans_;
    const double features = static_cast<double>(featureCount_);
    for (size_t block = 0; block < blockLeast_.size(); ++block) {
        if (blockLeast_[block] > blockMost_[block]) continue;  // no index in this block
        ReadIndexBlock(file, schema, block, true);
        const size_t start = block * kIndexBlock;
        for (size_t j = 0; j < values_.size(); ++j) {
            const double k = values_[j];
            if (!(k >= 0 && k < features)) continue;
            const size_t f = static_cast<size_t>(k), b = batchOf_[f];
            buffer[b * room + held[b]] = Entry{static_cast<uint32_t>(start + j), static_cast<uint32_t>(f)};
            if (++held[b] == room) flush(b);
        }
    }
    for (size_t b = 0; b < batches; ++b) flush(b);
    return true;
}

void IndexedRaggedPositions::LoadBatch(const VornNetCDFDSG::NcFile& file,
                                       const VornNetCDFDSG::NcSchema& schema, size_t i) {
    ++batch_;
    runs_.clear();
    const bool fresh = !counted_;
    if (fresh) {
        Count(file, schema);
        Plan();
    }
    const size_t b = batchOf_[i];
    const size_t first = batchStart_[b], end = batchStart_[b + 1];
    if (counts_[first] > maxPerFeature_) {
        file.Fail("feature " + std::to_string(first) + " has " + std::to_string(counts_[first]) +
                  " observations, more than the " + std::to_string(maxPerFeature_) +
                  " the reader holds at once");
    }
    if (fresh && Batches() == 1 && obsLength_ <= budget_) {  // the count collected everything
        std::vector<uint64_t> next = StartBatch(first, end);
        for (uint32_t& place : place_) place = static_cast<uint32_t>(next[place]++);
        return;
    }
    if (fresh && Batches() > 1 && !Partition(file, schema)) scratch_.reset();
    std::vector<uint64_t> next = StartBatch(first, end);
    found_.clear();
    place_.clear();
    found_.reserve(offsets_.back());
    place_.reserve(offsets_.back());
    if (scratch_) {
        std::vector<Entry> entries(static_cast<size_t>(part_[b + 1] - part_[b]));
        char* data = reinterpret_cast<char*>(entries.data());
        size_t bytes = entries.size() * sizeof(Entry);
        off_t at = static_cast<off_t>(part_[b] * sizeof(Entry));
        while (bytes > 0) {
            const ssize_t done = pread(fileno(scratch_.get()), data, bytes, at);
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) file.Fail("cannot read back the scratch file that groups the observations");
            data += done, at += done, bytes -= static_cast<size_t>(done);
        }
        for (const Entry& e : entries) {
            found_.push_back(e.position);
            place_.push_back(static_cast<uint32_t>(next[e.feature - first]++));
        }
        return;
    }
    ++scans_;
    for (size_t block = 0; block < blockLeast_.size(); ++block) {
        if (blockLeast_[block] >= end || blockMost_[block] < first) continue;
        ReadIndexBlock(file, schema, block, false);
        Collect(first, end, block * kIndexBlock, next);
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

void IndexedRaggedPositions::FindRuns() {
    runs_.clear();
    const uint64_t* found = found_.data();
    const size_t n = found_.size();
    size_t r = 0;
    while (r < n) {
        const uint64_t a = found[r];
        size_t e = r;
        while (e + 1 < n && found[e + 1] - found[e] <= kGap && found[e + 1] - a < kIndexBlock) ++e;
        runs_.push_back({r, e});
        r = e + 1;
    }
}

void IndexedRaggedPositions::Gather(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::NcSchema& schema,
                                    const Variable& var, VornNetCDFDSG::RawBlock& out) {
    out.count = 0;
    out.bytes.clear();
    out.strings.clear();
    if (runs_.empty() && !found_.empty()) FindRuns();
    for (const Run& run : runs_) {
        const uint64_t a = found_[run.first];
        const size_t n = static_cast<size_t>(found_[run.last] - a + 1);
        var.Read(file, schema, {static_cast<size_t>(a)}, {n}, block_);
        // Elements per observation: more than one for a char array read as text.
        const size_t width = block_.count / n;
        if (run.first == 0) {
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
            const U* __restrict from = reinterpret_cast<const U*>(block_.bytes.data());
            U* __restrict to = reinterpret_cast<U*>(out.bytes.data());
            const uint64_t* found = found_.data();
            const uint32_t* place = place_.data();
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
    }
}

}  // namespace VornDSG
