#pragma once
// Host class NetCDFWorkspaceObject (CLSID_NetCDFWorkspaceObject): the workspace of a NetCDF file to be
// written, set up from the connection properties of NetCDFNewFileName. It answers IWorkspaceSetup,
// IWorkspaceName and INetCDFExporter, whose export operations write the file (the questions about an open
// file's variables are for workspaces that were opened, and answer E_NOTIMPL here). A failed export adds an
// error with its reason to the messages set and leaves no file behind; an existing file is replaced only by
// a complete new one.

#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/DatasetNames.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/ITrackCancel.h"
#include "platform/netcdf/INetCDFExporter.h"
#include "platform/netcdf/INetCDFWorkspaceFactory.h"

class NetCDFExportWorkspace final
    : public ComObject<NetCDFExportWorkspace, IWorkspaceSetup, IWorkspaceName, INetCDFExporter> {
  public:
    // IWorkspaceSetup
    HRESULT SetConnectionProperties(VARIANT properties) override;
    HRESULT SetWorkspaceFactory(IUnknown* factory) override;

    // IWorkspaceName
    HRESULT GetPathName(BSTR* path) override;
    HRESULT GetConnectionProperties(VARIANT* properties) override;

    // INetCDFExporter
    HRESULT IsValid(VARIANT_BOOL* valid) override;
    HRESULT GetCoordinateDimensions(BSTR variable, IStringArray** names) override;
    HRESULT GetDefaultXYDimensions(BSTR variable, IStringArray* dimensions, LONG kind, BSTR* x,
                                   BSTR* y) override;
    HRESULT GetXYCoordinateNames(BSTR x, BSTR y, BSTR* xName, BSTR* yName) override;
    HRESULT GetCompatibleVariables(IStringArray* names, BSTR variable, IStringArray** compatible) override;
    HRESULT GetDimension(BSTR dimension, IUnknown** object) override;
    HRESULT SetTrackCancel(ITrackCancel* trackCancel) override;
    HRESULT SetMessages(IGPMessages* messages) override;
    HRESULT GetMessages(IGPMessages** messages) override;
    HRESULT SetCompressionLevel(LONG level) override;
    HRESULT ExportFeatureClass(IUnknown* featureClass, IStringArray* variables, IStringArray* variableUnits,
                               IStringArray* coordinates, IStringArray* coordinateUnits,
                               IStringArray* dimensions, IStringArray* dimensionUnits) override;
    HRESULT ExportTable(IUnknown* table, IStringArray* variables, IStringArray* variableUnits,
                        IStringArray* dimensions, IStringArray* dimensionUnits) override;
    HRESULT ExportRaster(IDataset* raster, BSTR variable, BSTR units, BSTR x, BSTR y, BSTR band) override;
    HRESULT ExportRasterCatalog(IUnknown* catalog, BSTR variable, BSTR units, BSTR x, BSTR y, BSTR band,
                                IStringArray* dimensions, IStringArray* dimensionUnits) override;

  private:
    // Runs an export: its failure becomes an error message with the reason, and its result.
    template <class Body>
    HRESULT Export(Body&& body);

    std::string path_;
    ComPtr<IUnknown> factory_;
    ComPtr<ITrackCancel> trackCancel_;
    ComPtr<IGPMessages> messages_;
    LONG compressionLevel_ = 0;
};
