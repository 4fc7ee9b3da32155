// The slice a value chooses on a dimension whose data carries its own slices: the nearest over the whole
// list, whatever its order.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "module/layer_tools/DimensionInfoSelection.h"

namespace {

TEST(NearestSlice, TheNearestSliceOfTheWholeListAndOfEqualDistancesTheFirst) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<double> starts, ends;
        double value;
        LONG expected;
    };
    const Case cases[] = {
        {"unsorted: the exact match after a rise", {0, 5, 1}, {0, 5, 1}, 1, 2},
        {"equal distances: the first", {0, 2}, {0, 2}, 1, 0},
        {"ranges", {0, 1, 2}, {1, 2, 3}, 1.5, 1},
        {"below the first", {10, 20, 30}, {10, 20, 30}, -4, 0},
        {"above the last", {10, 20, 30}, {10, 20, 30}, 99, 2},
        {"descending", {30, 20, 10}, {30, 20, 10}, 12, 2},
        {"a slice without a number is passed over", {kNaN, 4}, {kNaN, 4}, 0, 1},
        {"no slice", {}, {}, 1, -1},
        {"no number", {kNaN}, {kNaN}, 1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(NearestSlice(c.starts, c.ends, c.value), c.expected) << c.name;
}

}  // namespace
