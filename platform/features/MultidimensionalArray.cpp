/*
 * Opens one variable of a file through GDAL and serves 2-D windows of it as doubles with row 0 in
 * the north. Open finds the variable and hands over to Describe, which picks the x and y axes,
 * loads the coordinates and records whether the rows run north to south. GeoTransform and Read
 * both depend on what Describe stored, so an object is usable only after Open returns it. Read
 * takes one fixed position for each remaining dimension, in the order of others_, and flips the
 * rows when the array starts in the south.
 */
#include "platform/features/MultidimensionalArray.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>

#include "platform/features/GdalLibrary.h"
#include "platform/runtime/CfTime.h"
#include "platform/runtime/String.h"

namespace features {

namespace {

// The plain positions 0, 1, 2... stand in when the dimension has no indexing variable, when that
// variable is not one-dimensional, or when reading it fails. The result therefore has one value
// per position in every case.
std::vector<double> Coordinates(const std::shared_ptr<GDALDimension>& dimension) {
    const std::size_t size = static_cast<std::size_t>(dimension->GetSize());
    std::vector<double> values(size);
    for (std::size_t i = 0; i < size; ++i) values[i] = static_cast<double>(i);
    auto indexing = dimension->GetIndexingVariable();
    if (!indexing || indexing->GetDimensionCount() != 1) return values;
    const GUInt64 start = 0;
    const size_t count = size;
    // Reading into a second vector keeps the fallback positions whole if GDAL fails partway.
    std::vector<double> read(size);
    if (indexing->Read(&start, &count, nullptr, nullptr, GDALExtendedDataType::Create(GDT_Float64),
                       read.data()))
        values = std::move(read);
    return values;
}

// Coordinates in CF time units ("days since ...") become automation dates, as their calendar says.
bool ToDates(const std::shared_ptr<GDALDimension>& dimension, std::vector<double>* values) {
    auto indexing = dimension->GetIndexingVariable();
    if (!indexing) return false;
    const std::string units = indexing->GetUnit();
    std::string calendar;
    if (auto attribute = indexing->GetAttribute("calendar")) {
        const char* text = attribute->ReadAsString();
        calendar = text ? text : "";
    }
    if (!CfTime::IsTimeUnits(units)) return false;
    // The dates are collected apart and moved over only when every value converts. A single
    // failure leaves the caller's numbers as they were, never a mix of dates and raw offsets.
    std::vector<double> dates;
    for (double v : *values) {
        const std::optional<double> date = CfTime::ToAutomationDate(v, units, calendar);
        if (!date) return false;
        dates.push_back(*date);
    }
    *values = std::move(dates);
    return true;
}

}  // namespace

// Defined here because the header only forward-declares GDALDataset, and unique_ptr needs the full
// type to delete it. Members are destroyed in reverse order of declaration, so array_ lets go
// before dataset_ closes.
MultidimensionalArray::~MultidimensionalArray() = default;

std::shared_ptr<MultidimensionalArray> MultidimensionalArray::Open(const std::string& path,
                                                                   const std::string& variable,
                                                                   std::string* error) {
    EnsureGdalDrivers();
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<MultidimensionalArray> made(new MultidimensionalArray);
    made->path_ = path;
    made->dataset_.reset(GDALDataset::Open(path.c_str(), GDAL_OF_MULTIDIM_RASTER | GDAL_OF_READONLY));
    if (!made->dataset_) {
        *error = LastGdalError("\"" + path + "\" does not open as a multidimensional data set");
        return nullptr;
    }
    auto root = made->dataset_->GetRootGroup();
    if (!root) {
        *error = "\"" + path + "\" has no root group";
        return nullptr;
    }
    // Without a name, one-dimensional variables such as the coordinates themselves are passed
    // over.
    if (variable.empty()) {
        for (const std::string& name : root->GetMDArrayNames()) {
            auto candidate = root->OpenMDArray(name);
            if (candidate && candidate->GetDimensionCount() >= 2) {
                made->array_ = candidate;
                break;
            }
        }
    } else {
        // The number of dimensions is not checked here for a named variable; Describe refuses one
        // with fewer than two.
        made->array_ = root->OpenMDArray(variable);
    }
    if (!made->array_) {
        *error = variable.empty() ? "\"" + path + "\" has no variable of two dimensions or more"
                                  : "\"" + path + "\" has no variable \"" + variable + "\"";
        return nullptr;
    }
    if (!made->Describe(error)) return nullptr;
    return made;
}

// Meant to run once per object: it appends to others_ and replaces array_, so a second call would
// list the dimensions twice.
bool MultidimensionalArray::Describe(std::string* error) {
    variable_ = array_->GetName();
    const auto& dimensions = array_->GetDimensions();
    rank_ = dimensions.size();
    if (rank_ < 2) {
        *error = "the variable \"" + variable_ + "\" has fewer than two dimensions";
        return false;
    }
    // Untyped dimensions are taken to be ordered like (time, y, x): the last is x and the one
    // before it y. A type reported by GDAL overrides this.
    xAxis_ = rank_ - 1;
    yAxis_ = rank_ - 2;
    for (std::size_t i = 0; i < rank_; ++i) {
        if (dimensions[i]->GetType() == GDAL_DIM_TYPE_HORIZONTAL_X) xAxis_ = i;
        if (dimensions[i]->GetType() == GDAL_DIM_TYPE_HORIZONTAL_Y) yAxis_ = i;
    }
    // A typed x can land on the default y. With three dimensions and only number 1 typed as x,
    // both axes are 1, and y moves to 0; with x at 0, y becomes 1.
    if (xAxis_ == yAxis_) yAxis_ = xAxis_ == 0 ? 1 : xAxis_ - 1;
    xName_ = dimensions[xAxis_]->GetName();
    yName_ = dimensions[yAxis_]->GetName();
    columns_ = static_cast<std::size_t>(dimensions[xAxis_]->GetSize());
    rows_ = static_cast<std::size_t>(dimensions[yAxis_]->GetSize());
    x_ = Coordinates(dimensions[xAxis_]);
    y_ = Coordinates(dimensions[yAxis_]);
    // Latitudes 10, 20, 30 give false, and Read then turns the rows around. Fewer than two rows
    // have no direction and count as north up.
    northUp_ = y_.size() < 2 || y_.front() > y_.back();
    for (std::size_t i = 0; i < rank_; ++i) {
        if (i == xAxis_ || i == yAxis_) continue;
        MultidimensionalDimension d;
        d.name = dimensions[i]->GetName();
        d.axis = i;
        d.values = Coordinates(dimensions[i]);
        // Drivers that give dimensions no type (Zarr) still give the coordinate's units.
        d.isTime = ToDates(dimensions[i], &d.values);
        // others_ keeps the array's order of dimensions, and callers' positions are matched to it
        // by index.
        others_.push_back(std::move(d));
    }
    bool hasNoData = false;
    const double noData = array_->GetNoDataValueAsDouble(&hasNoData);
    if (hasNoData) noData_ = noData;
    // The unscaled view applies the variable's scale and offset, so Read delivers real values
    // instead of the packed ones.
    if (auto unscaled = array_->GetUnscaled()) array_ = unscaled;
    if (auto srs = array_->GetSpatialRef()) {
        char* wkt = nullptr;
        if (srs->exportToWkt(&wkt) == OGRERR_NONE && wkt) wkt_ = wkt;
        // GDAL allocates the text, so it is freed here whether or not the export succeeded.
        CPLFree(wkt);
    }
    return true;
}

// The exact pass comes first so that names differing only in case stay distinct. The pointer leads
// into others_ and lives as long as this object; MultidimensionalRaster::Dimension also relies on
// that to work out the index.
const MultidimensionalDimension* MultidimensionalArray::Find(const std::string& name) const {
    for (const auto& d : others_)
        if (d.name == name) return &d;
    for (const auto& d : others_)
        if (String::CompareNoCase(String(d.name).View(), String(name).View()) == 0) return &d;
    return nullptr;
}

// Coordinates are cell centres, so the edges lie half a cell further out. With x = 10, 20, 30 and
// y = 50, 40, 30 the cells are 10 by 10, west is 5 and north is 55. Only the first and last
// coordinates count, so uneven spacing is averaged; a single coordinate gets a cell size of 1.
void MultidimensionalArray::GeoTransform(double transform[6]) const {
    auto step = [](const std::vector<double>& v) {
        return v.size() < 2 ? 1.0 : (v.back() - v.front()) / (v.size() - 1);
    };
    const double dx = std::fabs(step(x_)), dy = std::fabs(step(y_));
    const double west = (x_.empty() ? 0 : std::min(x_.front(), x_.back())) - dx / 2;
    const double north = (y_.empty() ? 0 : std::max(y_.front(), y_.back())) + dy / 2;
    const double values[6] = {west, dx, 0, north, 0, -dy};
    std::copy(values, values + 6, transform);
}

bool MultidimensionalArray::Read(const std::vector<std::size_t>& positions, std::size_t column,
                                 std::size_t row, std::size_t width, std::size_t height, double* out,
                                 std::string* error) const {
    std::vector<GUInt64> start(rank_, 0);
    std::vector<size_t> count(rank_, 1);
    std::vector<GPtrDiff_t> stride(rank_, 0);
    // Needs one valid position per entry of others_; nothing is checked here. These axes keep a
    // count of 1, which reduces the read to two dimensions.
    for (std::size_t i = 0; i < others_.size(); ++i) start[others_[i].axis] = positions[i];
    // The first row asked for, counted in the array's own order of rows.
    const std::size_t firstRow = northUp_ ? row : rows_ - row - height;
    start[xAxis_] = column;
    start[yAxis_] = firstRow;
    count[xAxis_] = width;
    count[yAxis_] = height;
    // Strides count elements of the output buffer. One per column and width per row give
    // row-by-row output even where x comes before y in the array.
    stride[xAxis_] = 1;
    stride[yAxis_] = static_cast<GPtrDiff_t>(width);
    // Rasters of different slices share this object, so their reads are made to take turns.
    std::lock_guard<std::mutex> hold(readLock_);
    if (!array_->Read(start.data(), count.data(), nullptr, stride.data(),
                      GDALExtendedDataType::Create(GDT_Float64), out)) {
        *error = LastGdalError("the variable \"" + variable_ + "\" of \"" + path_ + "\" cannot be read");
        return false;
    }
    // Swaps rows from the outside in; with an odd height the middle row is already in place.
    if (!northUp_)
        for (std::size_t r = 0; r < height / 2; ++r)
            std::swap_ranges(out + r * width, out + (r + 1) * width, out + (height - 1 - r) * width);
    return true;
}

}  // namespace features
