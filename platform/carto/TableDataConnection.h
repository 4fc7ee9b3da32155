#pragma once
// The data connection of a feature layer or table view: its connection record, and the feature class or
// table once it is open.

#include <mutex>

#include "platform/carto/ICartoDataConnection.h"
#include "platform/carto/TableConnectionRecord.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IDataset.h"

class TableDataConnection final : public ComObject<TableDataConnection, ICartoDataConnection> {
  public:
    // A connection to an open feature class or table, its record read from the dataset's definition.
    // E_INVALIDARG when the dataset has no NetCDF feature layer or table view definition.
    static HRESULT FromDataset(IDataset* dataset, ICartoDataConnection** connection);
    // A connection that opens its dataset when first asked.
    static HRESULT FromRecord(TableConnectionRecord record, ICartoDataConnection** connection);

    const TableConnectionRecord& Record() const { return record_; }

    HRESULT GetWorkspaceFactory(BSTR* kind) override;
    HRESULT GetWorkspacePath(BSTR* path) override;
    HRESULT GetDatasetName(BSTR* name) override;
    HRESULT GetDefinitionText(BSTR* json) override;
    HRESULT GetDataset(IDataset** dataset) override;
    // Why the dataset did not open (empty when it did).
    const std::string& OpenError() const { return openError_; }

  private:
    TableConnectionRecord record_;
    std::mutex openLock_;
    ComPtr<IDataset> dataset_;
    std::string openError_;
};
