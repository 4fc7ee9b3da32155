/*
 * Keeps the name and data connection of a layer and answers dataset questions through that
 * connection. Nothing opened is stored: each call that needs the dataset asks the connection for
 * it again, so a connection replaced by PutDataConnection takes effect at the next call. Init must
 * succeed first, and from then on the connection is never null, since both functions that set it
 * refuse null.
 */
#include "platform/carto/TableLayerState.h"

#include "platform/runtime/String.h"

HRESULT TableLayerState::Init(const OLECHAR* name, ICartoDataConnection* connection) {
    if (connection == nullptr) return E_INVALIDARG;
    connection_ = ComPtr<ICartoDataConnection>(connection);
    return PutName(name);
}

HRESULT TableLayerState::GetName(BSTR* name) const {
    return String(name_).CopyTo(name);
}

// A null name is stored as an empty one. When memory runs out the former name stays.
HRESULT TableLayerState::PutName(const OLECHAR* name) {
    try {
        name_ = name ? name : u"";
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TableLayerState::GetDataConnection(ICartoDataConnection** connection) const {
    if (connection == nullptr) return E_POINTER;
    return connection_.CopyTo(connection);
}

HRESULT TableLayerState::PutDataConnection(ICartoDataConnection* connection) {
    if (connection == nullptr) return E_INVALIDARG;
    connection_ = ComPtr<ICartoDataConnection>(connection);
    return S_OK;
}

// The connection's error code is dropped here, so callers see only a null dataset and answer
// E_FAIL.
ComPtr<IDataset> TableLayerState::OpenDataset() const {
    ComPtr<IDataset> dataset;
    if (connection_) connection_->GetDataset(dataset.Put());
    return dataset;
}

HRESULT TableLayerState::GetTable(ITable** table) const {
    if (table == nullptr) return E_POINTER;
    *table = nullptr;
    if (!connection_) return E_FAIL;
    ComPtr<IDataset> dataset;
    // Asks the connection directly and not through OpenDataset, so that the caller gets the
    // connection's own error code.
    HRESULT hr = connection_->GetDataset(dataset.Put());
    if (FAILED(hr)) return hr;
    auto found = ComPtr<ITable>::QueryFrom(dataset);
    if (!found) return E_FAIL;
    *table = found.Detach();
    return S_OK;
}

HRESULT TableLayerState::GetNameObject(IName** name) const {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    ComPtr<IDataset> dataset = OpenDataset();
    return dataset ? dataset->GetNameObject(name) : E_FAIL;
}

HRESULT TableLayerState::GetWorkspace(IUnknown** workspace) const {
    if (workspace == nullptr) return E_POINTER;
    *workspace = nullptr;
    ComPtr<IDataset> dataset = OpenDataset();
    return dataset ? dataset->GetWorkspace(workspace) : E_FAIL;
}

HRESULT TableLayerState::GetCatalogPath(BSTR* path) const {
    if (path == nullptr) return E_POINTER;
    *path = nullptr;
    // Without a connection the path is an empty string, not an error.
    if (!connection_) return String().CopyTo(path);
    return connection_->GetWorkspacePath(path);
}
