#pragma once
// A raster over one variable of an open NetCDF data set, made from a raster layer definition. Making it reads
// only the x and y coordinates (and the coordinates of dimensions fixed by value); pixels are read when asked
// for, one window of one band per nc_get_vara (nc_get_varm when x precedes y in the variable), with rows
// put north first when y runs south to north so that row 0 is always the north edge. Packed values
// (scale_factor, add_offset) are unpacked.

#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/netcdf/GridGeometry.h"
#include "platform/netcdf/NcFile.h"

class NetCDFRasterDataset final : public ComObject<NetCDFRasterDataset, IRasterDatasetA, IRasterDatasetKind,
                                                   IRasterProvider, IRaster, IRaster2, IDataset> {
  public:
    // Checks the definition against the file (variable, x, y and band, every fixed index within its
    // dimension) and makes the dataset; NcError when anything does not fit.
    static ComPtr<NetCDFRasterDataset> Make(std::shared_ptr<NcFile> file, IUnknown* workspace,
                                            std::string name, IUnknown* definition);

    HRESULT GetSize(LONG* columns, LONG* rows, LONG* bands) override;
    HRESULT GetPixelType(LONG* type) override;
    HRESULT GetNoDataValue(double* value) override;
    HRESULT GetGeoTransform(double transform[6]) override;
    HRESULT GetSpatialReference(BSTR* wkt) override;
    HRESULT ReadBlock(LONG band, LONG column, LONG row, LONG width, LONG height, LONG type, void* buffer,
                      ULONG bufferBytes) override;

    HRESULT GetKind(LONG* kind) override;
    HRESULT GetRaster(IRaster** raster) override;
    HRESULT GetRasterDataset(IRasterDatasetA** dataset) override;
    HRESULT GetRasterDataset(IUnknown** dataset) override;

    HRESULT GetName(BSTR* name) override;
    HRESULT GetNameObject(IName** name) override;
    HRESULT GetWorkspace(IUnknown** workspace) override;
    HRESULT GetCategory(LONG* category) override;
    HRESULT GetCatalogPath(BSTR* path) override;

    // The start index on each of the variable's dimensions for the fixed ones (x, y and band read as set).
    const std::vector<size_t>& FixedStart() const { return start_; }

  private:
    friend class ComObject<NetCDFRasterDataset, IRasterDatasetA, IRasterDatasetKind, IRasterProvider, IRaster,
                           IRaster2, IDataset>;
    NetCDFRasterDataset() = default;
    void ReadWindow(size_t band, size_t column, size_t row, size_t width, size_t height, LONG type,
                    void* buffer) const;
    void ReadFlippedStrips(std::vector<size_t> start, std::vector<size_t> count, size_t column, size_t row,
                           size_t width, size_t height, nc_type memType, size_t elementBytes,
                           void* buffer) const;

    std::shared_ptr<NcFile> file_;
    ComPtr<IUnknown> workspace_;
    ComPtr<IName> nameObject_;
    std::string name_;
    int var_ = -1;
    int xPos_ = -1, yPos_ = -1, bandPos_ = -1;  // positions within the variable's dimensions
    size_t columns_ = 0, rows_ = 0, bands_ = 1;
    std::vector<size_t> start_;
    GridGeometry geometry_;
    std::string wkt_;
    LONG pixelType_ = RasterPixelUnknown;
    bool packed_ = false;
    double scale_ = 1, offset_ = 0;
    bool hasNoData_ = false;
    double noData_ = 0;
};
