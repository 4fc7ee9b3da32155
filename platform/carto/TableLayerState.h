#pragma once
// What a feature layer and a table view both keep: a name, the flag their host keeps and the data
// connection; the layer classes forward their operations here.

#include <string>

#include "platform/carto/ICartoDataConnection.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/ITable.h"

class TableLayerState {
  public:
    HRESULT Init(const OLECHAR* name, ICartoDataConnection* connection);
    HRESULT GetName(BSTR* name) const;
    HRESULT PutName(const OLECHAR* name);
    LONG& Flag() { return flag_; }
    HRESULT GetDataConnection(ICartoDataConnection** connection) const;
    HRESULT PutDataConnection(ICartoDataConnection* connection);
    HRESULT GetTable(ITable** table) const;
    // IDataset's operations that the layer answers from its data.
    HRESULT GetNameObject(IName** name) const;
    HRESULT GetWorkspace(IUnknown** workspace) const;
    HRESULT GetCatalogPath(BSTR* path) const;

  private:
    ComPtr<IDataset> OpenDataset() const;

    std::u16string name_;
    LONG flag_ = 0;
    ComPtr<ICartoDataConnection> connection_;
};
