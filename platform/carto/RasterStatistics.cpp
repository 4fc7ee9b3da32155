#include "platform/carto/RasterStatistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gp/IRasterDataset.h"

namespace {

// Running sums of Welford's method, stable for large counts.
struct Accumulator {
    std::uint64_t n = 0;
    double mean = 0, m2 = 0, lo = 0, hi = 0;

    void Add(double v) {
        if (n == 0) lo = hi = v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        ++n;
        const double delta = v - mean;
        mean += delta / static_cast<double>(n);
        m2 += delta * (v - mean);
    }
};

}  // namespace

HRESULT RasterStatistics::Compute(IRasterDatasetA* dataset, LONG band, RasterStatistics* out,
                                  std::uint64_t blockCells) {
    if (dataset == nullptr || out == nullptr) return E_POINTER;
    *out = RasterStatistics();
    LONG columns = 0, rows = 0, bands = 0;
    HRESULT hr = dataset->GetSize(&columns, &rows, &bands);
    if (FAILED(hr)) return hr;
    if (band < 0 || band >= bands) return E_INVALIDARG;
    if (columns <= 0 || rows <= 0) return S_FALSE;
    double noData = 0;
    const bool hasNoData = dataset->GetNoDataValue(&noData) == S_OK;

    blockCells = std::max<std::uint64_t>(blockCells, 1);
    const LONG blockWidth = static_cast<LONG>(std::min<std::uint64_t>(columns, blockCells));
    const LONG blockHeight = static_cast<LONG>(
        std::clamp<std::uint64_t>(blockCells / blockWidth, 1, static_cast<std::uint64_t>(rows)));
    std::vector<double> buffer(static_cast<std::size_t>(blockWidth) * blockHeight);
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
                if (!std::isfinite(v) || (hasNoData && v == noData)) continue;
                acc.Add(v);
            }
        }
    }
    if (acc.n == 0) return S_FALSE;
    out->minimum = acc.lo;
    out->maximum = acc.hi;
    out->mean = acc.mean;
    out->standardDeviation = std::sqrt(acc.m2 / static_cast<double>(acc.n));
    out->count = acc.n;
    return S_OK;
}
