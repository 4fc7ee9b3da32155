/*
 * Checks RasterStatistics::Compute against small rasters whose statistics can be worked out by
 * hand. Each test builds a MemoryRaster, passes it with a band index and, where it matters, a
 * block size in cells and a cancel tracker, then compares the returned code with the filled
 * structure.
 */
#include "platform/carto/RasterStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/com/ComPtr.h"
#include "platform/gp/ITrackCancel.h"
#include "platform/runtime/ClassTable.h"
#include "tests/carto/MemoryRaster.h"

namespace {

ComPtr<MemoryRaster> Raster(LONG columns, LONG rows, std::vector<std::vector<double>> bands) {
    return ComPtr<MemoryRaster>::Attach(new MemoryRaster(columns, rows, std::move(bands)));
}

TEST(RasterStatistics, MatchesTheCellsWhateverTheBlockSize) {
    // 5 x 3 cells 1..15: minimum 1, maximum 15, mean 8, population standard deviation sqrt((15^2 - 1) / 12).
    std::vector<double> cells;
    for (int i = 1; i <= 15; ++i) cells.push_back(i);
    auto raster = Raster(5, 3, {cells});
    // Part of a row, exactly a row (5), more than a row and more than the whole raster. The sizes
    // must rise, because the raster remembers its largest read over all passes and a smaller block
    // coming later would be measured against an earlier one.
    for (std::uint64_t block : {1u, 2u, 4u, 5u, 7u, 100u}) {
        RasterStatistics s;
        ASSERT_EQ(RasterStatistics::Compute(raster.Get(), 0, &s, block), S_OK) << block;
        EXPECT_EQ(s.minimum, 1) << block;
        EXPECT_EQ(s.maximum, 15) << block;
        EXPECT_DOUBLE_EQ(s.mean, 8) << block;
        EXPECT_NEAR(s.standardDeviation, std::sqrt(224.0 / 12.0), 1e-12) << block;
        EXPECT_EQ(s.count, 15u) << block;
        EXPECT_LE(raster->LargestRead(), std::max<std::uint64_t>(block, 1)) << block;
    }
}

TEST(RasterStatistics, LeavesOutNoDataAndNonFiniteCells) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only 2 and 4 are left: their mean is 3, and sqrt((1 + 1) / 2) = 1 is the population standard
    // deviation.
    auto raster = Raster(3, 2, {{-9999, 2, nan, 4, std::numeric_limits<double>::infinity(), -9999}});
    raster->SetNoData(-9999);
    RasterStatistics s;
    ASSERT_EQ(RasterStatistics::Compute(raster.Get(), 0, &s), S_OK);
    EXPECT_EQ(s.count, 2u);
    EXPECT_EQ(s.minimum, 2);
    EXPECT_EQ(s.maximum, 4);
    EXPECT_DOUBLE_EQ(s.mean, 3);
    EXPECT_DOUBLE_EQ(s.standardDeviation, 1);
}

TEST(RasterStatistics, ReadsTheBandAskedForAndRefusesOthers) {
    auto raster = Raster(2, 1, {{1, 2}, {10, 30}});
    RasterStatistics s;
    ASSERT_EQ(RasterStatistics::Compute(raster.Get(), 1, &s), S_OK);
    EXPECT_DOUBLE_EQ(s.mean, 20);
    EXPECT_EQ(RasterStatistics::Compute(raster.Get(), 2, &s), E_INVALIDARG);
    EXPECT_EQ(RasterStatistics::Compute(raster.Get(), -1, &s), E_INVALIDARG);
}

TEST(RasterStatistics, AllCellsMissingGiveNoStatistics) {
    auto raster = Raster(2, 1, {{-1, -1}});
    raster->SetNoData(-1);
    RasterStatistics s;
    // S_FALSE counts as success for SUCCEEDED, so a caller has to compare with S_OK or look at the
    // count.
    EXPECT_EQ(RasterStatistics::Compute(raster.Get(), 0, &s), S_FALSE);
    EXPECT_EQ(s.count, 0u);
}

}  // namespace

// Progress counts the blocks read; a tracker cancelled meanwhile stops the reading at the next block.
TEST(RasterStatistics, CountsBlocksOnTheProgressorAndStopsWhenCancelled) {
    auto raster = Raster(4, 3, {std::vector<double>(12, 1.0)});
    ComPtr<ITrackCancel> tracker;
    ASSERT_EQ(AfCreateInstance(CLSID_TrackCancel, tracker.Put()), S_OK);
    ComPtr<IStepProgressor> progressor;
    ASSERT_EQ(tracker->GetProgressor(progressor.Put()), S_OK);
    RasterStatistics s;
    ASSERT_EQ(RasterStatistics::Compute(raster.Get(), 0, &s, 4, tracker.Get()), S_OK);
    LONG position = 0;
    progressor->GetPosition(&position);
    EXPECT_EQ(position, 3);  // one block per row

    tracker->Cancel();
    EXPECT_EQ(RasterStatistics::Compute(raster.Get(), 0, &s, 4, tracker.Get()), E_ABORT);
    progressor->GetPosition(&position);
    // The second pass starts its count again instead of adding to the 3, and gives up at the first
    // block.
    EXPECT_EQ(position, 1);
}
