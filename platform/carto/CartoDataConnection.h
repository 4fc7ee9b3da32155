#pragma once
// The data connection of a raster layer: a connection record, and the dataset once it is open. A record of
// the NetCDF data source opens through it; one of a multidimensional raster read through GDAL through
// that source's opener.

#include <mutex>
#include <string>

#include "platform/carto/ICartoDataConnection.h"
#include "platform/carto/RasterConnectionRecord.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IDataset.h"

class CartoDataConnection final : public ComObject<CartoDataConnection, ICartoDataConnection> {
  public:
    CartoDataConnection() = default;
    // A connection to an open dataset, its record read from the dataset's definition. E_INVALIDARG when the
    // dataset has no definition that a map document could keep.
    static HRESULT FromDataset(IDataset* dataset, ICartoDataConnection** connection);
    // A connection that opens its dataset when first asked.
    static HRESULT FromRecord(RasterConnectionRecord record, ICartoDataConnection** connection);

    HRESULT GetWorkspaceFactory(BSTR* kind) override;
    HRESULT GetWorkspacePath(BSTR* path) override;
    HRESULT GetDatasetName(BSTR* name) override;
    HRESULT GetDefinitionText(BSTR* json) override;
    HRESULT GetDataset(IDataset** dataset) override;

  private:
    // Through the class table: the features area reads these rasters.
    HRESULT OpenMultidimensional();

    RasterConnectionRecord record_;
    std::mutex openLock_;
    ComPtr<IDataset> dataset_;
};
