#pragma once
// Statistics of one band of a raster dataset, read block by block so that memory stays flat whatever the
// raster's size. Cells equal to the no-data value, NaN and infinities are left out.

#include <cstdint>

#include "platform/com/Types.h"

struct IRasterDatasetA;
struct ITrackCancel;

struct RasterStatistics {
    double minimum = 0;
    double maximum = 0;
    double mean = 0;
    double standardDeviation = 0;  // of the population of valid cells
    std::uint64_t count = 0;       // valid cells

    // S_OK with the statistics; S_FALSE (count 0) when the band holds no valid cell; a failure when the band
    // does not exist or a block cannot be read; E_ABORT when trackCancel (may be null) is cancelled, which
    // is checked after every block, and whose progressor counts the blocks read. blockCells bounds the
    // cells read at once.
    static HRESULT Compute(IRasterDatasetA* dataset, LONG band, RasterStatistics* out,
                           std::uint64_t blockCells = std::uint64_t{1} << 20,
                           ITrackCancel* trackCancel = nullptr);
};
