/*
 * Makes connections in two ways: from an open dataset, whose record is read at once, or from a
 * record alone, whose dataset is opened later through the base class's GetDataset.
 */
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
        // With dataset_ filled before the connection is handed out, GetDataset returns this
        // dataset and does not call Open.
        made->dataset_ = ComPtr<IDataset>(dataset);
        *connection = made.Detach();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// The record is not checked against any data here, so a wrong path or name shows up only at the
// first GetDataset.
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

// GetDataset calls this with its lock held, so it must not call GetDataset itself.
HRESULT TableDataConnection::Open(IDataset** dataset) {
    return NetCDFTableSource::OpenDataset(record_, dataset, &openError_);
}
