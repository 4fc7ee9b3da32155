#pragma once
// A raster that GDAL opens, read for export: its grid (size, geotransform, spatial reference), the bands
// chosen (all of them, or the one a path ending in "/Band_N" names), their cell type and no-data values, and
// their cells a run of whole rows at a time. Nothing is read before ReadRows asks for it.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/features/RasterCellType.h"
#include "platform/features/RasterInputGridMapping.h"

class GDALDataset;

namespace features {

class RasterInput {
  public:
    // Throws ExportInputError naming the path when GDAL does not open it as a raster, or when its bands
    // differ in type or its cells are complex.
    static std::unique_ptr<RasterInput> Open(const std::string& path);
    ~RasterInput();
    RasterInput(const RasterInput&) = delete;
    RasterInput& operator=(const RasterInput&) = delete;

    const std::string& Path() const { return path_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int BandCount() const { return static_cast<int>(bands_.size()); }
    // True when the input is one band of a raster with several.
    bool IsSingleBand() const { return singleBand_; }
    RasterCellType CellType() const { return cellType_; }
    // The affine transform from cell corner (column, row) to coordinates, GDAL's order.
    const std::array<double, 6>& GeoTransform() const { return geoTransform_; }
    bool HasGeoTransform() const { return hasGeoTransform_; }
    // No grid mapping when the raster has no spatial reference.
    const std::optional<RasterInputGridMapping>& GridMapping() const { return gridMapping_; }
    // The no-data value of band (0-based among the chosen bands).
    std::optional<double> NoData(int band) const;
    // The GDAL driver that reads the raster ("GTiff", "netCDF").
    std::string DriverName() const;
    // The height of the raster's storage blocks, in rows.
    int BlockRows() const { return blockRows_; }

    // Reads rowCount whole rows from firstRow of band (0-based among the chosen bands) into buffer, in the
    // input's own cell type. Throws ExportInputError on a read failure or a range outside the raster.
    void ReadRows(int band, int firstRow, int rowCount, void* buffer) const;

  private:
    RasterInput(std::string path, GDALDataset* dataset, std::vector<int> bands, bool singleBand);
    void ReadGrid();

    std::string path_;
    GDALDataset* dataset_;
    std::vector<int> bands_;  // GDAL band numbers, from 1
    bool singleBand_;
    int columns_ = 0;
    int rows_ = 0;
    int blockRows_ = 1;
    RasterCellType cellType_ = RasterCellType::Float64;
    std::array<double, 6> geoTransform_{0, 1, 0, 0, 0, 1};
    bool hasGeoTransform_ = false;
    std::optional<RasterInputGridMapping> gridMapping_;
};

}  // namespace features
