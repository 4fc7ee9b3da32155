#include "platform/carto/TableDataConnection.h"

#include "platform/carto/NetCDFTableSource.h"
#include "platform/runtime/String.h"

HRESULT TableDataConnection::FromDataset(IDataset* dataset, ICartoDataConnection** connection) {
    if (connection == nullptr) return E_POINTER;
    *connection = nullptr;
    if (dataset == nullptr) return E_INVALIDARG;
    try {
        auto made = ComPtr<TableDataConnection>::Attach(new TableDataConnection);
        HRESULT hr = NetCDFTableSource::ReadRecord(dataset, &made->record_);
        if (FAILED(hr)) return hr;
        made->dataset_ = ComPtr<IDataset>(dataset);
        *connection = made.Detach();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT TableDataConnection::FromRecord(TableConnectionRecord record, ICartoDataConnection** connection) {
    if (connection == nullptr) return E_POINTER;
    *connection = nullptr;
    try {
        auto* made = new TableDataConnection;
        made->record_ = std::move(record);
        *connection = made;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TableDataConnection::GetWorkspaceFactory(BSTR* kind) {
    return String(record_.workspaceFactory).CopyTo(kind);
}

HRESULT TableDataConnection::GetWorkspacePath(BSTR* path) {
    return String(record_.workspace).CopyTo(path);
}

HRESULT TableDataConnection::GetDatasetName(BSTR* name) {
    return String(record_.dataset).CopyTo(name);
}

HRESULT TableDataConnection::GetDefinitionText(BSTR* json) {
    if (json == nullptr) return E_POINTER;
    try {
        return String(record_.ToJson().dump()).CopyTo(json);
    } catch (...) {
        *json = nullptr;
        return E_FAIL;
    }
}

HRESULT TableDataConnection::GetDataset(IDataset** dataset) {
    if (dataset == nullptr) return E_POINTER;
    *dataset = nullptr;
    try {
        std::lock_guard<std::mutex> hold(openLock_);
        if (!dataset_) {
            HRESULT hr = NetCDFTableSource::OpenDataset(record_, dataset_.Put(), &openError_);
            if (FAILED(hr)) return hr;
        }
        return dataset_.CopyTo(dataset);
    } catch (...) {
        return E_FAIL;
    }
}
