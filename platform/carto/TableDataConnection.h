#pragma once
// The data connection of a feature layer or table view: its connection record, and the feature class or
// table once it is open.

#include <string>

#include "platform/carto/RecordDataConnection.h"
#include "platform/carto/TableConnectionRecord.h"

class TableDataConnection final : public RecordDataConnection<TableDataConnection, TableConnectionRecord> {
  public:
    // A connection to an open feature class or table, its record read from the dataset's definition.
    // E_INVALIDARG when the dataset has no NetCDF feature layer or table view definition.
    static HRESULT FromDataset(IDataset* dataset, ICartoDataConnection** connection);
    // A connection that opens its dataset when first asked.
    static HRESULT FromRecord(TableConnectionRecord record, ICartoDataConnection** connection);

    // Why the dataset did not open (empty when it did).
    const std::string& OpenError() const { return openError_; }

  private:
    friend class RecordDataConnection<TableDataConnection, TableConnectionRecord>;
    HRESULT Open(IDataset** dataset);
    std::string openError_;
};
