#pragma once
// Where the feature layers and table views meet the NetCDF data source: a feature class's or table's
// definition read into a connection record, and the dataset made again from a record. As with rasters, the
// NetCDF classes are reached through the class table only.

#include <string>

#include "platform/carto/TableConnectionRecord.h"
#include "platform/com/IUnknown.h"

struct IDataset;

namespace NetCDFTableSource {
// Fills the record from the dataset's name object (its feature layer or table view definition). E_INVALIDARG
// when the dataset has no such definition.
HRESULT ReadRecord(IDataset* dataset, TableConnectionRecord* record);
// Opens the workspace, fills a new definition from the record and has the workspace create the feature class
// or table. A failure, with the reason in *error, when the file does not open or the definition is refused.
HRESULT OpenDataset(const TableConnectionRecord& record, IDataset** dataset, std::string* error);
}  // namespace NetCDFTableSource
