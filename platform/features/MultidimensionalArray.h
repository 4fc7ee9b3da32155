#pragma once
// A variable of a multidimensional data set opened through GDAL's multidimensional API (NetCDF, and Zarr
// or GRIB where GDAL is built with them): its x and y dimensions, every other dimension with the value of
// each position (an automation date on a time dimension whose units GDAL reports), and the reading of a
// window of one 2-D slice. Row 0 is the north edge.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class GDALDataset;
class GDALMDArray;

namespace features {

struct MultidimensionalDimension {
    std::string name;
    std::size_t axis = 0;  // position among the variable's dimensions
    std::vector<double> values;
    bool isTime = false;
};

class MultidimensionalArray {
  public:
    ~MultidimensionalArray();

    // The variable of that name (the first one of two dimensions or more when the name is empty). Nothing,
    // with the reason in *error, when the file does not open or has no such variable.
    static std::shared_ptr<MultidimensionalArray> Open(const std::string& path, const std::string& variable,
                                                       std::string* error);

    const std::string& Path() const { return path_; }
    const std::string& Variable() const { return variable_; }
    const std::string& XName() const { return xName_; }
    const std::string& YName() const { return yName_; }
    std::size_t Columns() const { return columns_; }
    std::size_t Rows() const { return rows_; }
    const std::vector<MultidimensionalDimension>& Others() const { return others_; }
    // The other dimension of that name (exact, then without regard to case); null for none.
    const MultidimensionalDimension* Find(const std::string& name) const;
    std::optional<double> NoData() const { return noData_; }
    // West edge of column 0, cell width, 0, north edge of row 0, 0, -cell height.
    void GeoTransform(double transform[6]) const;
    const std::string& SpatialReference() const { return wkt_; }

    // Rows [row, row + height) and columns [column, column + width) of the slice at `positions` (one per
    // entry of Others()), as doubles, row after row. False (with the reason) when GDAL fails; the caller
    // checks the window.
    bool Read(const std::vector<std::size_t>& positions, std::size_t column, std::size_t row,
              std::size_t width, std::size_t height, double* out, std::string* error) const;

  private:
    MultidimensionalArray() = default;
    bool Describe(std::string* error);

    std::string path_, variable_, xName_, yName_, wkt_;
    std::unique_ptr<GDALDataset> dataset_;
    std::shared_ptr<GDALMDArray> array_;
    std::size_t xAxis_ = 0, yAxis_ = 0, columns_ = 0, rows_ = 0, rank_ = 0;
    std::vector<double> x_, y_;
    bool northUp_ = true;  // the first row of the array is the north edge
    std::vector<MultidimensionalDimension> others_;
    std::optional<double> noData_;
    mutable std::mutex readLock_;
};

}  // namespace features
