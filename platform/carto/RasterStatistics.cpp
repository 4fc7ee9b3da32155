/*
 * Computes minimum, maximum, mean and standard deviation of one raster band in a single pass. The
 * band is read in blocks into one reused buffer, usable cells go into running sums, and after each
 * block the tracker is told of the progress and asked whether to go on. The output is reset at the
 * start and filled only at the end, so a failed, cancelled or empty run leaves default values.
 */
#include "platform/carto/RasterStatistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/gp/ITrackCancel.h"

namespace {

// Running sums of Welford's method, stable for large counts.
struct Accumulator {
    std::uint64_t n = 0;
    double mean = 0, m2 = 0, lo = 0, hi = 0;

    void Add(double v) {
        // The first value seeds both limits; starting from 0 would give a wrong minimum for
        // all-positive data.
        if (n == 0) lo = hi = v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        ++n;
        // The first factor uses the old mean and the second the new one, so the order matters. For
        // 2 then 4: delta is 2, the mean becomes 3 and m2 becomes 2 * 1 = 2.
        const double delta = v - mean;
        mean += delta / static_cast<double>(n);
        m2 += delta * (v - mean);
    }
};

// Counts the blocks read on the tracker's progressor and tells whether the run may go on.
class BlockProgress {
  public:
    BlockProgress(ITrackCancel* trackCancel, std::uint64_t blocks)
        : trackCancel_(trackCancel), blocks_(blocks) {
        if (trackCancel_ == nullptr || FAILED(trackCancel_->GetProgressor(progressor_.Put())) || !progressor_)
            return;
        progressor_->PutMinRange(0);
        progressor_->PutMaxRange(static_cast<LONG>(std::min(blocks_, kMaxRange)));
        progressor_->PutPosition(0);
        progressor_->PutMessage(u"Computing statistics");
    }

    // False once the run is cancelled.
    bool Done(std::uint64_t done) {
        // Large runs are scaled to the range, multiplying before dividing to keep precision: block
        // 2097152 of 4194304 gives position 524288.
        if (progressor_)
            progressor_->PutPosition(static_cast<LONG>(done * std::min(blocks_, kMaxRange) / blocks_));
        VARIANT_BOOL goOn = VARIANT_TRUE;
        // A tracker whose Continue fails does not stop the run.
        return trackCancel_ == nullptr || FAILED(trackCancel_->Continue(&goOn)) || goOn != VARIANT_FALSE;
    }

  private:
    static constexpr std::uint64_t kMaxRange = 1u << 20;
    ITrackCancel* trackCancel_;
    std::uint64_t blocks_;
    ComPtr<IStepProgressor> progressor_;
};

}  // namespace

HRESULT RasterStatistics::Compute(IRasterDatasetA* dataset, LONG band, RasterStatistics* out,
                                  std::uint64_t blockCells, ITrackCancel* trackCancel) {
    if (dataset == nullptr || out == nullptr) return E_POINTER;
    *out = RasterStatistics();
    LONG columns = 0, rows = 0, bands = 0;
    HRESULT hr = dataset->GetSize(&columns, &rows, &bands);
    if (FAILED(hr)) return hr;
    if (band < 0 || band >= bands) return E_INVALIDARG;
    if (columns <= 0 || rows <= 0) return S_FALSE;
    double noData = 0;
    // Only S_OK counts; another success code means that no value is excluded.
    const bool hasNoData = dataset->GetNoDataValue(&noData) == S_OK;

    // At least 1, because the block width derived from it is a divisor below.
    blockCells = std::max<std::uint64_t>(blockCells, 1);
    // Whole rows are read where they fit: 1000 columns with 4096 cells give blocks of 1000 by 4,
    // while 300 cells give 300 by 1.
    const LONG blockWidth = static_cast<LONG>(std::min<std::uint64_t>(columns, blockCells));
    const LONG blockHeight = static_cast<LONG>(
        std::clamp<std::uint64_t>(blockCells / blockWidth, 1, static_cast<std::uint64_t>(rows)));
    std::vector<double> buffer(static_cast<std::size_t>(blockWidth) * blockHeight);
    // Both divisions round up to count partial blocks at the edges: 10 rows at height 4 make 3.
    const std::uint64_t blocks = static_cast<std::uint64_t>((rows + blockHeight - 1) / blockHeight) *
                                 static_cast<std::uint64_t>((columns + blockWidth - 1) / blockWidth);
    BlockProgress progress(trackCancel, blocks);
    std::uint64_t done = 0;
    Accumulator acc;
    for (LONG row = 0; row < rows; row += blockHeight) {
        const LONG height = std::min(blockHeight, rows - row);
        for (LONG column = 0; column < columns; column += blockWidth) {
            const LONG width = std::min(blockWidth, columns - column);
            const std::size_t cells = static_cast<std::size_t>(width) * height;
            hr = dataset->ReadBlock(band, column, row, width, height, RasterPixelFloat64, buffer.data(),
                                    static_cast<ULONG>(cells * sizeof(double)));
            if (FAILED(hr)) return hr;
            for (std::size_t i = 0; i < cells; ++i) {
                const double v = buffer[i];
                // One NaN or infinity would spoil the sums, and NaN never equals noData, so it
                // needs its own test.
                if (!std::isfinite(v) || (hasNoData && v == noData)) continue;
                acc.Add(v);
            }
            // Asked after the last block too, so a late cancel still gives E_ABORT.
            if (!progress.Done(++done)) return E_ABORT;
        }
    }
    if (acc.n == 0) return S_FALSE;
    out->minimum = acc.lo;
    out->maximum = acc.hi;
    out->mean = acc.mean;
    // Divides by n, not n - 1: the values 2 and 4 give 1.
    out->standardDeviation = std::sqrt(acc.m2 / static_cast<double>(acc.n));
    out->count = acc.n;
    return S_OK;
}
