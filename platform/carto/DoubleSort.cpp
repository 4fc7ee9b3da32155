#include "platform/carto/DoubleSort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

// Below this count a comparison sort is as quick.
constexpr std::size_t kRadixFrom = 4096;
constexpr std::uint64_t kSign = std::uint64_t{1} << 63;

// Keys whose unsigned order is the values' numeric order: positive values with the sign bit set, negative
// ones with every bit flipped.
std::uint64_t Key(double v) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v);
    return bits & kSign ? ~bits : bits | kSign;
}

double Value(std::uint64_t key) {
    return std::bit_cast<double>(key & kSign ? key & ~kSign : ~key);
}

using ByteCounts = std::array<std::array<std::size_t, 256>, 8>;

// Least significant byte first; a byte that all keys share moves nothing and is skipped.
void RadixSort(std::vector<std::uint64_t>& keys) {
    const std::size_t n = keys.size();
    auto counts = std::make_unique<ByteCounts>();
    for (std::uint64_t k : keys)
        for (int b = 0; b < 8; ++b) ++(*counts)[b][(k >> (8 * b)) & 0xFF];
    std::vector<std::uint64_t> spare(n);
    for (int b = 0; b < 8; ++b) {
        auto& count = (*counts)[b];
        if (count[(keys[0] >> (8 * b)) & 0xFF] == n) continue;
        std::size_t offset = 0;
        for (std::size_t& c : count) offset += std::exchange(c, offset);
        for (std::uint64_t k : keys) spare[count[(k >> (8 * b)) & 0xFF]++] = k;
        keys.swap(spare);
    }
}

}  // namespace

void DoubleSort::Ascending(std::vector<double>& values) {
    if (values.size() < kRadixFrom) {
        for (double& v : values)
            if (v == 0) v = 0.0;
        std::sort(values.begin(), values.end());
        return;
    }
    std::vector<std::uint64_t> keys(values.size());
    std::transform(values.begin(), values.end(), keys.begin(), Key);
    RadixSort(keys);
    std::transform(keys.begin(), keys.end(), values.begin(), Value);
}
