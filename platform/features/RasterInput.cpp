/*
 * Opens a raster through GDAL, checks that it can be exported, and reads its cells in runs of
 * rows. Open tries the path as a raster first and only then as one band of a raster. The
 * constructor takes over the dataset and has ReadGrid fill the size, cell type and georeferencing.
 * One cell type serves all the chosen bands, so ReadRows has a single buffer layout. Methods count
 * bands from 0, and bands_ turns that into GDAL's numbers, which start at 1.
 */
#include "platform/features/RasterInput.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <regex>

#include "platform/features/ExportInputError.h"
#include "platform/features/GdalLibrary.h"

namespace features {
namespace {

GDALDataset* OpenRaster(const std::string& path) {
    // Clears older errors, so that a reason read after a failed open belongs to this path.
    CPLErrorReset();
    return GDALDataset::FromHandle(
        GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
}

// Types without a counterpart here, such as the complex ones, give nothing, and ReadGrid then
// refuses the raster.
std::optional<RasterCellType> CellTypeOf(GDALDataType type) {
    switch (type) {
        case GDT_Byte:
            return RasterCellType::UInt8;
        case GDT_UInt16:
            return RasterCellType::UInt16;
        case GDT_Int16:
            return RasterCellType::Int16;
        case GDT_UInt32:
            return RasterCellType::UInt32;
        case GDT_Int32:
            return RasterCellType::Int32;
        case GDT_UInt64:
            return RasterCellType::UInt64;
        case GDT_Int64:
            return RasterCellType::Int64;
        case GDT_Float32:
            return RasterCellType::Float32;
        case GDT_Float64:
            return RasterCellType::Float64;
        default:
            return std::nullopt;
    }
}

// The way back from CellTypeOf, for the types it can return; the default serves Float64.
GDALDataType GdalTypeOf(RasterCellType type) {
    switch (type) {
        case RasterCellType::UInt8:
            return GDT_Byte;
        case RasterCellType::UInt16:
            return GDT_UInt16;
        case RasterCellType::Int16:
            return GDT_Int16;
        case RasterCellType::UInt32:
            return GDT_UInt32;
        case RasterCellType::Int32:
            return GDT_Int32;
        case RasterCellType::UInt64:
            return GDT_UInt64;
        case RasterCellType::Int64:
            return GDT_Int64;
        case RasterCellType::Float32:
            return GDT_Float32;
        default:
            return GDT_Float64;
    }
}

}  // namespace

std::unique_ptr<RasterInput> RasterInput::Open(const std::string& path) {
    EnsureGdalDrivers();
    if (GDALDataset* dataset = OpenRaster(path)) {
        std::vector<int> bands;
        for (int b = 1; b <= dataset->GetRasterCount(); ++b) bands.push_back(b);
        return std::unique_ptr<RasterInput>(new RasterInput(path, dataset, std::move(bands), false));
    }
    // The reason is taken now because a second OpenRaster clears GDAL's error, and the final
    // message should speak of the path as given.
    const std::string reason = LastGdalError("GDAL does not read it as a raster");
    // One band of a raster: "<raster>/Band_<n>".
    static const std::regex bandPath(R"(^(.+)/Band_([0-9]{1,6})$)", std::regex::icase);
    std::smatch match;
    // "dem.tif/band_3" splits into "dem.tif" and 3, in either case of letters. The limit of six
    // digits keeps stoi within int.
    if (std::regex_match(path, match, bandPath)) {
        if (GDALDataset* dataset = OpenRaster(match[1].str())) {
            const int band = std::stoi(match[2].str());
            if (band < 1 || band > dataset->GetRasterCount()) {
                // No RasterInput owns the dataset yet, so it must be closed by hand before the
                // throw.
                GDALClose(dataset);
                throw ExportInputError(path + ": the raster has no band " + match[2].str());
            }
            return std::unique_ptr<RasterInput>(new RasterInput(path, dataset, {band}, true));
        }
    }
    throw ExportInputError(path + " is not a raster: " + reason);
}

RasterInput::RasterInput(std::string path, GDALDataset* dataset, std::vector<int> bands, bool singleBand)
    : path_(std::move(path)), dataset_(dataset), bands_(std::move(bands)), singleBand_(singleBand) {
    // A destructor does not run for an object whose constructor throws, so the dataset would stay
    // open without this.
    try {
        ReadGrid();
    } catch (...) {
        GDALClose(dataset_);
        throw;
    }
}

RasterInput::~RasterInput() {
    GDALClose(dataset_);
}

void RasterInput::ReadGrid() {
    // A file that only lists subdatasets can open with no bands of its own. The test also has to
    // come before front() below.
    if (bands_.empty()) throw ExportInputError(path_ + " is a raster without bands");
    columns_ = dataset_->GetRasterXSize();
    rows_ = dataset_->GetRasterYSize();
    GDALRasterBand* first = dataset_->GetRasterBand(bands_.front());
    const auto type = CellTypeOf(first->GetRasterDataType());
    if (!type)
        throw ExportInputError(path_ + ": cells of type " + GDALGetDataTypeName(first->GetRasterDataType()) +
                               " cannot be exported");
    cellType_ = *type;
    // A raster with one Byte and one Float32 band is refused as a whole, yet each band can be
    // opened through its band path, since bands_ then holds one number.
    for (int b : bands_)
        if (dataset_->GetRasterBand(b)->GetRasterDataType() != first->GetRasterDataType())
            throw ExportInputError(path_ + ": its bands differ in cell type");
    int blockColumns = 0;
    first->GetBlockSize(&blockColumns, &blockRows_);
    if (blockRows_ < 1) blockRows_ = 1;
    // GDAL may fill in a default transform even when it reports failure, so the flag, not the
    // array, tells whether the raster has one.
    hasGeoTransform_ = dataset_->GetGeoTransform(geoTransform_.data()) == CE_None;
    if (const OGRSpatialReference* reference = dataset_->GetSpatialRef())
        gridMapping_ = RasterInputGridMapping::From(*reference);
}

std::optional<double> RasterInput::NoData(int band) const {
    if (band < 0 || band >= BandCount()) return std::nullopt;
    // The flag decides, not the value, because any number, 0 included, can be a no-data value.
    int has = 0;
    const double value = dataset_->GetRasterBand(bands_[static_cast<size_t>(band)])->GetNoDataValue(&has);
    if (has == 0) return std::nullopt;
    return value;
}

std::string RasterInput::DriverName() const {
    GDALDriver* driver = dataset_->GetDriver();
    return driver != nullptr ? driver->GetDescription() : "";
}

void RasterInput::ReadRows(int band, int firstRow, int rowCount, void* buffer) const {
    // Written as a subtraction because firstRow + rowCount could overflow. With 100 rows, 10 rows
    // from row 90 pass (90 > 90 is false), and 10 from row 91 are refused.
    if (band < 0 || band >= BandCount() || firstRow < 0 || rowCount < 0 || firstRow > rows_ - rowCount)
        throw ExportInputError(path_ + ": rows outside the raster asked for");
    GDALRasterBand* source = dataset_->GetRasterBand(bands_[static_cast<size_t>(band)]);
    CPLErrorReset();
    // The buffer must hold columns_ * rowCount cells of cellType_, packed without gaps (the two
    // zeros): 1000 columns by 10 rows of Float32 take 40000 bytes.
    if (source->RasterIO(GF_Read, 0, firstRow, columns_, rowCount, buffer, columns_, rowCount,
                         GdalTypeOf(cellType_), 0, 0, nullptr) != CE_None)
        throw ExportInputError(path_ + ": " + LastGdalError("the cells cannot be read"));
    // Each block is read once: GDAL's block cache would only grow with the raster, up to its limit.
    source->FlushCache(false);
}

}  // namespace features
