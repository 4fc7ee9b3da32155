/*
 * Serves blocks of cells from vectors through the dataset interface, so that code reading rasters
 * can be tested without a file. The constructor and SetNoData fix what the raster reports.
 * ReadBlock copies the cells out and keeps the size of the largest request, which a test reads
 * back through LargestRead.
 */
#pragma once
// A raster held in memory for the map layer tests: one or more bands of doubles, with an optional no-data
// value, counting the cells each read asks for.

#include <cstring>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/gp/IRasterDataset.h"

class MemoryRaster final : public ComObject<MemoryRaster, IRasterDatasetA> {
  public:
    // Each inner vector is one band and must hold columns * rows cells, row after row; ReadBlock
    // indexes by that layout.
    MemoryRaster(LONG columns, LONG rows, std::vector<std::vector<double>> bands)
        : columns_(columns), rows_(rows), bands_(std::move(bands)) {}

    void SetNoData(double value) {
        noData_ = value;
        hasNoData_ = true;
    }
    std::size_t LargestRead() const { return largestRead_; }

    HRESULT GetSize(LONG* columns, LONG* rows, LONG* bands) override {
        *columns = columns_;
        *rows = rows_;
        *bands = static_cast<LONG>(bands_.size());
        return S_OK;
    }
    HRESULT GetPixelType(LONG* type) override {
        *type = RasterPixelFloat64;
        return S_OK;
    }
    HRESULT GetNoDataValue(double* value) override {
        *value = noData_;
        return hasNoData_ ? S_OK : S_FALSE;
    }
    HRESULT GetGeoTransform(double transform[6]) override {
        // Cells are 1 x 1 and the top edge lies at y = rows_, so the bottom edge is y = 0.
        const double t[6] = {0, 1, 0, static_cast<double>(rows_), 0, -1};
        std::memcpy(transform, t, sizeof t);
        return S_OK;
    }
    HRESULT GetSpatialReference(BSTR* wkt) override {
        *wkt = nullptr;
        return S_OK;
    }
    HRESULT ReadBlock(LONG band, LONG column, LONG row, LONG width, LONG height, LONG type, void* buffer,
                      ULONG bufferBytes) override {
        if (band < 0 || band >= static_cast<LONG>(bands_.size()) || column < 0 || row < 0 || width <= 0 ||
            height <= 0 || column + width > columns_ || row + height > rows_ || type != RasterPixelFloat64 ||
            bufferBytes < static_cast<ULONG>(width * height * sizeof(double)))
            return E_INVALIDARG;
        auto* out = static_cast<double*>(buffer);
        // The buffer is packed by width, the source by columns_: with 5 columns, column 1 of row 2
        // is cell 2 * 5 + 1 = 11.
        for (LONG r = 0; r < height; ++r)
            for (LONG c = 0; c < width; ++c)
                out[r * width + c] = bands_[band][(row + r) * columns_ + column + c];
        largestRead_ = std::max<std::size_t>(largestRead_, static_cast<std::size_t>(width) * height);
        return S_OK;
    }

  private:
    LONG columns_, rows_;
    std::vector<std::vector<double>> bands_;
    double noData_ = 0;
    bool hasNoData_ = false;
    std::size_t largestRead_ = 0;
};
