#pragma once
// Raster datasets as the map layers, statistics and export tools read them: size, bands, pixel type, no-data
// value, georeferencing, and reading of one window of one band. Row 0 is the north edge.

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/gp/DatasetIds.h"

// Pixel types of a raster band.
enum RasterPixelType : LONG {
    RasterPixelUnknown = 0,
    RasterPixelInt8 = 1,
    RasterPixelUInt8 = 2,
    RasterPixelInt16 = 3,
    RasterPixelUInt16 = 4,
    RasterPixelInt32 = 5,
    RasterPixelUInt32 = 6,
    RasterPixelInt64 = 7,
    RasterPixelUInt64 = 8,
    RasterPixelFloat32 = 9,
    RasterPixelFloat64 = 10,
};

// A raster dataset read by window: its size, bands, pixel type, georeferencing and blocks of pixels.
struct IRasterDatasetA : IUnknown {
    static constexpr const IID& iid = IID_IRasterDatasetA;
    using base_interface = IUnknown;
    virtual HRESULT GetSize(LONG* columns, LONG* rows, LONG* bands) = 0;
    virtual HRESULT GetPixelType(LONG* type) = 0;
    // S_OK and the value when the raster has a no-data value, S_FALSE otherwise.
    virtual HRESULT GetNoDataValue(double* value) = 0;
    // Six numbers: x of the west edge of column 0, cell width, 0, y of the north edge of row 0, 0, -cell
    // height.
    virtual HRESULT GetGeoTransform(double transform[6]) = 0;
    // The coordinate system as WKT; an empty text when it is unknown.
    virtual HRESULT GetSpatialReference(BSTR* wkt) = 0;
    // Reads columns [column, column + width) of rows [row, row + height) of band `band` (0-based), row after
    // row, converted to `type`, into buffer (bufferBytes long). Every index is checked first: E_INVALIDARG
    // for a window outside the raster, a band out of range, or a buffer too small; nothing is read then.
    virtual HRESULT ReadBlock(LONG band, LONG column, LONG row, LONG width, LONG height, LONG type,
                              void* buffer, ULONG bufferBytes) = 0;

  protected:
    ~IRasterDatasetA() = default;
};

struct IRasterDatasetKind : IUnknown {
    static constexpr const IID& iid = IID_IRasterDatasetKind;
    using base_interface = IUnknown;
    // 1: a grid of numbers the default stretch renderer can show; 2: any other raster.
    virtual HRESULT GetKind(LONG* kind) = 0;

  protected:
    ~IRasterDatasetKind() = default;
};

struct IRaster : IUnknown {
    static constexpr const IID& iid = IID_IRaster;
    using base_interface = IUnknown;
    // The dataset the raster reads, as IRasterDatasetA.
    virtual HRESULT GetRasterDataset(IRasterDatasetA** dataset) = 0;

  protected:
    ~IRaster() = default;
};

// The same question as the layers ask it: the raster's dataset as any interface.
struct IRaster2 : IUnknown {
    static constexpr const IID& iid = IID_IRaster2;
    using base_interface = IUnknown;
    virtual HRESULT GetRasterDataset(IUnknown** dataset) = 0;

  protected:
    ~IRaster2() = default;
};

struct IRasterProvider : IUnknown {
    static constexpr const IID& iid = IID_IRasterProvider;
    using base_interface = IUnknown;
    // A raster over the whole dataset (all bands).
    virtual HRESULT GetRaster(IRaster** raster) = 0;

  protected:
    ~IRasterProvider() = default;
};
