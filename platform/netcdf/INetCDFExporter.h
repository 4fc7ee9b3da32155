#pragma once
// The workspace's questions about x/y grids, and the export of rasters, features and tables to new NetCDF
// files.

#include "platform/com/IUnknown.h"
#include "platform/netcdf/NetCDFIds.h"

struct IStringArray;
struct IDataset;
struct ITrackCancel;
struct IGPMessages;

// The kind of GetDefaultXYDimensions that the feature layer tool asks: x and y variables, not dimensions.
inline constexpr LONG kPointCoordinates = 2;

struct INetCDFExporter : IUnknown {
    static constexpr const IID& iid = IID_INetCDFExporter;
    using base_interface = IUnknown;
    // VARIANT_TRUE when the workspace is an open NetCDF data set with at least one variable.
    virtual HRESULT IsValid(VARIANT_BOOL* valid) = 0;
    // The variable's dimensions that can serve as x or y (those with a one-dimensional numeric coordinate
    // variable, or none at all), in the variable's order.
    virtual HRESULT GetCoordinateDimensions(BSTR variable, IStringArray** names) = 0;
    // The usual x and y of the variable among `dimensions`: by CF axis, units or standard name, else the last
    // two coordinate dimensions. `kind` is 1 for raster layers, 0 for features. S_OK when found, S_FALSE
    // otherwise. With kind kPointCoordinates the x and y variables of points made from the variable
    // (PointCoordinates::DefaultXY); `dimensions` is not used then.
    virtual HRESULT GetDefaultXYDimensions(BSTR variable, IStringArray* dimensions, LONG kind, BSTR* x,
                                           BSTR* y) = 0;
    // The coordinate variables of x and y; S_OK when both exist, S_FALSE otherwise.
    virtual HRESULT GetXYCoordinateNames(BSTR x, BSTR y, BSTR* xName, BSTR* yName) = 0;
    // Of `names`, those that share every dimension of `variable` (in the same order), `variable` included;
    // the last dimension of a character variable (its texts' length) is not counted.
    virtual HRESULT GetCompatibleVariables(IStringArray* names, BSTR variable, IStringArray** compatible) = 0;
    // A dimension object (INetCDFDimension) for the helper's lookups; S_OK when found, S_FALSE and null if
    // not.
    virtual HRESULT GetDimension(BSTR dimension, IUnknown** object) = 0;

    virtual HRESULT SetTrackCancel(ITrackCancel* trackCancel) = 0;
    virtual HRESULT SetMessages(IGPMessages* messages) = 0;
    virtual HRESULT GetMessages(IGPMessages** messages) = 0;

    virtual HRESULT SetCompressionLevel(LONG level) = 0;
    virtual HRESULT ExportFeatureClass(IUnknown* featureClass, IStringArray* variables,
                                       IStringArray* variableUnits, IStringArray* coordinates,
                                       IStringArray* coordinateUnits, IStringArray* dimensions,
                                       IStringArray* dimensionUnits) = 0;
    virtual HRESULT ExportTable(IUnknown* table, IStringArray* variables, IStringArray* variableUnits,
                                IStringArray* dimensions, IStringArray* dimensionUnits) = 0;
    virtual HRESULT ExportRaster(IDataset* raster, BSTR variable, BSTR units, BSTR x, BSTR y, BSTR band) = 0;
    virtual HRESULT ExportRasterCatalog(IUnknown* catalog, BSTR variable, BSTR units, BSTR x, BSTR y,
                                        BSTR band, IStringArray* dimensions,
                                        IStringArray* dimensionUnits) = 0;

  protected:
    ~INetCDFExporter() = default;
};
