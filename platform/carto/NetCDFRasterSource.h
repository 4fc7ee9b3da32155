#pragma once
// The one place where the map layer objects meet the NetCDF data source: reading a raster dataset's
// definition into a connection record, and opening the dataset again from a record. The NetCDF classes are
// reached through the class table only, so this library does not link the data source.

#include <string>
#include <vector>

#include "platform/carto/RasterConnectionRecord.h"
#include "platform/com/IUnknown.h"

struct IDataset;
struct IDimensionValueSetter;

namespace NetCDFRasterSource {
// Fills the record from the dataset's name object (its NetCDF raster layer definition) and its workspace.
// E_INVALIDARG when the dataset has no such definition.
HRESULT ReadRecord(IDataset* dataset, RasterConnectionRecord* record);
// Opens the workspace, fills a new raster layer definition from the record and has the workspace create the
// dataset. A failure (with the reason in *error) when the file does not open or the definition is refused.
HRESULT OpenDataset(const RasterConnectionRecord& record, IDataset** dataset, std::string* error);
// The positions a definition holds, each with the value text at its index (read through the workspace's
// dimension objects), for the connection records of every kind of layer.
void ReadFixedDimensions(IDimensionValueSetter* setter, IUnknown* workspace,
                         std::vector<RasterConnectionRecord::FixedDimension>* dimensions);
}  // namespace NetCDFRasterSource
