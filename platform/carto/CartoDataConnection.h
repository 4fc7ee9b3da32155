#pragma once
// The data connection of a raster layer: a connection record, and the dataset once it is open. A record of
// the NetCDF data source opens through it; one of a multidimensional raster read through GDAL through
// that source's opener.

#include "platform/carto/RasterConnectionRecord.h"
#include "platform/carto/RecordDataConnection.h"

class CartoDataConnection final : public RecordDataConnection<CartoDataConnection, RasterConnectionRecord> {
  public:
    CartoDataConnection() = default;
    // A connection to an open dataset, its record read from the dataset's definition. E_INVALIDARG when the
    // dataset has no definition that a map document could keep.
    static HRESULT FromDataset(IDataset* dataset, ICartoDataConnection** connection);
    // A connection that opens its dataset when first asked.
    static HRESULT FromRecord(RasterConnectionRecord record, ICartoDataConnection** connection);

  private:
    friend class RecordDataConnection<CartoDataConnection, RasterConnectionRecord>;
    HRESULT Open(IDataset** dataset);
    // Through the class table: the features area reads these rasters.
    HRESULT OpenMultidimensional(IDataset** dataset);
};
