/*
 * Wraps one open NcFile in a reference-counted object that offers it through seven interfaces, so
 * a caller can go from questions about variables to names, datasets or exports without opening the
 * source again. NetCDFWorkspaceFactory::Open builds it with Create and hands it out as an
 * IUnknown. Results come back through output pointers beside an HRESULT. The cancel tracker,
 * message sink and compression level are members, and the Export signatures carry none of them, so
 * they have to be set before an export that is to use them.
 */
#pragma once
// The workspace object of an open NetCDF data set. It answers INetCDFWorkspace and INetCDFExporter (questions
// about variables, dimensions and grids), IWorkspaceName, IDataset, IName and IDataSourceName (it is its own
// name object and data source name), and IDatasetCreator (rasters from NetCDFRasterLayerDefinition, feature
// classes and tables from NetCDFFeatureLayerDefinition and NetCDFTableViewDefinition).

#include <memory>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/DatasetCreator.h"
#include "platform/gp/DatasetNames.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/ITrackCancel.h"
#include "platform/netcdf/INetCDFExporter.h"
#include "platform/netcdf/INetCDFWorkspace.h"
#include "platform/netcdf/NcFile.h"

// Several bases lead to IUnknown, so a conversion to IUnknown has to name one of them first, as
// the factory does with its static_cast to INetCDFWorkspace.
class NetCDFWorkspace final
    : public ComObject<NetCDFWorkspace, INetCDFWorkspace, INetCDFExporter, IWorkspaceName, IDatasetCreator,
                       IDataset, IName, IDataSourceName> {
  public:
    // Takes a share in a file that is already open; a null pointer is not rejected here, so the
    // caller has to pass a real one.
    explicit NetCDFWorkspace(std::shared_ptr<NcFile> file) : file_(std::move(file)) {}

    // The open file behind a workspace of this library; null for any other object.
    static std::shared_ptr<NcFile> FileOf(IUnknown* workspace);
    // Returns a reference to the member itself: copy the shared_ptr if the file has to outlive
    // this workspace.
    const std::shared_ptr<NcFile>& File() const { return file_; }

    // INetCDFWorkspace
    HRESULT GetVariables(IStringArray** names) override;
    HRESULT GetDimensions(IStringArray** names) override;
    HRESULT GetDimensionSize(BSTR dimension, LONG* size) override;
    HRESULT GetVariableDimensions(BSTR variable, IStringArray** names) override;
    HRESULT GetAttribute(BSTR variable, BSTR name, LONG flags, VARIANT* value) override;
    HRESULT GetDimensionType(BSTR dimension, LONG* type) override;
    // By COM convention the caller owns a returned string and frees it, just as it releases an
    // interface pointer it gets from the other methods.
    HRESULT GetCoordinateVariable(BSTR dimension, BSTR* variable) override;
    HRESULT GetDimensionIndex(BSTR dimension, VARIANT value, LONG* index) override;
    HRESULT GetDimensionValue(BSTR dimension, LONG index, VARIANT* value) override;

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

    // IWorkspaceName
    HRESULT GetPathName(BSTR* path) override;
    HRESULT GetConnectionProperties(VARIANT* properties) override;

    // IDatasetCreator
    HRESULT CreateDataset(BSTR name, IUnknown* definition, IDataset** dataset) override;

    // IDataset
    HRESULT GetName(BSTR* name) override;
    HRESULT GetNameObject(IName** name) override;
    HRESULT GetWorkspace(IUnknown** workspace) override;
    HRESULT GetCategory(LONG* category) override;
    HRESULT GetCatalogPath(BSTR* path) override;

    // IName
    HRESULT Open(IUnknown** object) override;
    HRESULT GetNameString(BSTR* text) override;

  private:
    int RequireDimension(BSTR dimension) const;
    int RequireVariable(BSTR variable) const;

    // Shared ownership: the NcFile lives until this workspace and every copy taken through File()
    // are gone.
    std::shared_ptr<NcFile> file_;
    // Empty in a new workspace, as messages_ is, so code that uses either must allow for null.
    ComPtr<ITrackCancel> trackCancel_;
    ComPtr<IGPMessages> messages_;
    // Belongs to the workspace object and not to the file, so two workspaces over one NcFile can
    // hold different levels.
    LONG compressionLevel_ = 0;
};
