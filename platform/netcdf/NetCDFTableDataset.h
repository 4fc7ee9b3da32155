#pragma once
// A table, or a feature class of points, over variables of an open NetCDF data set, made from a feature layer
// or table view definition. Making it checks the definition against the file's shape and reads no data; the
// row count comes from the row dimensions' sizes, and cursors read the variables a block of rows at a time.

#include <memory>
#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/ITable.h"
#include "platform/netcdf/NcFile.h"
#include "platform/netcdf/PointTableLayout.h"

class NetCDFTableDataset final : public ComObject<NetCDFTableDataset, ITable, IDatasetProperties, IDataset> {
  public:
    // The rows a cursor reads at once unless asked otherwise: enough that the calls cost little beside the
    // reading, few enough that a cursor's buffers (a raw and a decoded value per row and variable) stay in
    // the processor's cache instead of being new memory for every pass.
    static constexpr LONG kDefaultBlockRows = 8192;

    // NcError when the definition (INetCDFFeatureSettings or INetCDFTableSettings, with its dimension
    // positions) does not fit the file.
    static ComPtr<NetCDFTableDataset> Make(std::shared_ptr<NcFile> file, IUnknown* workspace,
                                           std::string name, IUnknown* definition);

    // ITable
    HRESULT GetFieldCount(LONG* count) override;
    HRESULT GetField(LONG index, BSTR* name, LONG* type) override;
    HRESULT FindField(BSTR name, LONG* index) override;
    HRESULT GetRowCount(long long* count) override;
    HRESULT OpenCursor(LONG blockRows, ITrackCancel* trackCancel, ICursor** cursor) override;
    // IDatasetProperties
    HRESULT GetFeatureType(LONG* type) override;
    HRESULT GetShapeFieldName(BSTR* name) override;
    HRESULT GetShapeType(LONG* type) override;
    HRESULT GetSpatialReference(BSTR* wkt) override;
    HRESULT GetZM(VARIANT_BOOL* hasZ, VARIANT_BOOL* hasM) override;
    // IDataset
    HRESULT GetName(BSTR* name) override;
    HRESULT GetNameObject(IName** name) override;
    HRESULT GetWorkspace(IUnknown** workspace) override;
    HRESULT GetCategory(LONG* category) override;
    HRESULT GetCatalogPath(BSTR* path) override;

  private:
    friend class ComObject<NetCDFTableDataset, ITable, IDatasetProperties, IDataset>;
    NetCDFTableDataset() = default;

    std::shared_ptr<NcFile> file_;
    std::shared_ptr<const PointTableLayout> layout_;
    ComPtr<IUnknown> workspace_;
    ComPtr<IName> nameObject_;
    std::string name_;
    std::string wkt_;
};
