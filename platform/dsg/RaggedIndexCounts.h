#pragma once
// What one scan of an indexed ragged file's index tells: each instance's observations, and for each block of
// the index the least and greatest instance it names, so that later scans can skip the blocks that hold none
// of the instances they look for.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VornDSG {

struct RaggedIndexCounts {
    // Index values per block.
    static constexpr size_t kBlock = size_t{1} << 16;

    std::vector<uint64_t> counts;
    // Per block: least > most where the block names no instance.
    std::vector<size_t> least, most;
};

}  // namespace VornDSG
