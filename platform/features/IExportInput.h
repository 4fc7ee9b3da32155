#pragma once
// The inputs of the NetCDF export: rasters, raster catalogs, tables and feature classes that GDAL reads,
// opened by path, and the deriver of a default variable name from an input's path.

#include "platform/com/IUnknown.h"
#include "platform/features/ExportInputIds.h"

struct IDataset;

enum ExportFieldRole : LONG { ExportFieldVariable = 0, ExportFieldDimension = 1 };

// The dataset type codes an export input reports.
enum ExportInputType : LONG {
    ExportInputFeatureClass = 5,
    ExportInputTable = 10,
    ExportInputRasterDataset = 12,
    ExportInputRasterBand = 13,
    ExportInputRasterCatalog = 16,
};

struct IExportInput : IUnknown {
    static constexpr const IID& iid = IID_IExportInput;
    using base_interface = IUnknown;
    virtual HRESULT GetDatasetType(LONG* type) = 0;
    // The number of bands of a raster or of the first raster of a catalog; 0 for a table.
    virtual HRESULT GetBandCount(LONG* count) = 0;
    // VARIANT_TRUE when the input's spatial reference is a geographic system.
    virtual HRESULT IsGeographic(VARIANT_BOOL* geographic) = 0;
    // Records, in the order of the exporter's name lists, the field that the next variable (role 0) or
    // dimension (role 1) is written from; a list without recorded fields takes each name as its field's.
    virtual HRESULT AddSourceField(LONG role, const OLECHAR* field) = 0;
    // The attribute fields of a table or catalog: name and host field type (1 integer, 3 double, 4 text,
    // 5 date, 13 64-bit integer); E_INVALIDARG for an index outside them.
    virtual HRESULT GetFieldCount(LONG* count) = 0;
    virtual HRESULT GetField(LONG index, BSTR* name, LONG* type) = 0;
    virtual HRESULT GetObjectIdField(BSTR* name) = 0;
    // Whether the points of a feature class carry z and m values.
    virtual HRESULT GetPointFlags(VARIANT_BOOL* hasZ, VARIANT_BOOL* hasM) = 0;
    // The units of the coordinates as CF names them ("degrees", "m"); empty without a spatial reference.
    virtual HRESULT GetCoordinateUnits(BSTR* units) = 0;

  protected:
    ~IExportInput() = default;
};

// Failures come with the reason as the thread's error information (GetErrorInfo).
struct IExportInputFactory : IUnknown {
    static constexpr const IID& iid = IID_IExportInputFactory;
    using base_interface = IUnknown;
    // A raster (IExportInput type 12, or 13 for "<raster>/Band_N") or a raster catalog (16).
    virtual HRESULT OpenRaster(const OLECHAR* path, IDataset** dataset) = 0;
    // A table (10) or, when it has a geometry, a feature class (5).
    virtual HRESULT OpenTable(const OLECHAR* path, IDataset** dataset) = 0;

  protected:
    ~IExportInputFactory() = default;
};

struct INameDeriver : IUnknown {
    static constexpr const IID& iid = IID_INameDeriver;
    using base_interface = IUnknown;
    // A NetCDF name made from the base name of the path: its part before the last extension, with every
    // character NetCDF does not take in a name replaced by "_", and "_" in front of a leading digit.
    virtual HRESULT DeriveName(const OLECHAR* path, BSTR* name) = 0;

  protected:
    ~INameDeriver() = default;
};
