/*
 * Makes a connection from a live dataset or from a stored record, and opens the dataset that the
 * record describes. Both factories fill record_, and FromDataset also keeps the dataset. Open
 * works from the record alone, whose workspaceFactory decides which opener is used.
 */
#include "platform/carto/CartoDataConnection.h"

#include "platform/carto/IRasterSource.h"
#include "platform/carto/NetCDFRasterSource.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TextEncoding.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

static HostClassRegistration registration(CLSID_CartoDataConnection, &CreateHostObject<CartoDataConnection>);

HRESULT CartoDataConnection::FromDataset(IDataset* dataset, ICartoDataConnection** connection) {
    if (connection == nullptr) return E_POINTER;
    *connection = nullptr;
    if (dataset == nullptr) return E_INVALIDARG;
    try {
        // Attach takes over the reference that Create returns without adding one, so early returns
        // and exceptions release the object.
        ComPtr<CartoDataConnection> made = ComPtr<CartoDataConnection>::Attach(Create());
        HRESULT hr = S_OK;
        // A dataset that can supply its own record text is described by it; for others ReadRecord
        // works the record out.
        if (auto source = ComPtr<IRasterSourceRecord>::QueryFrom(dataset)) {
            BString text;
            hr = source->GetRecordText(&text);
            if (FAILED(hr)) return hr;
            std::string reason;
            // With exceptions turned off, malformed JSON arrives as a discarded value, and a
            // record that FromJson refuses ends in E_INVALIDARG.
            auto record = RasterConnectionRecord::FromJson(
                nlohmann::json::parse(TextEncoding::Utf16ToUtf8(text.View()), nullptr, false), &reason);
            if (!record) return E_INVALIDARG;
            made->record_ = std::move(*record);
        } else {
            hr = NetCDFRasterSource::ReadRecord(dataset, &made->record_);
            if (FAILED(hr)) return hr;
        }
        made->dataset_ = ComPtr<IDataset>(dataset);
        *connection = made.Detach();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT CartoDataConnection::FromRecord(RasterConnectionRecord record, ICartoDataConnection** connection) {
    if (connection == nullptr) return E_POINTER;
    *connection = nullptr;
    try {
        CartoDataConnection* made = Create();
        made->record_ = std::move(record);
        *connection = made;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CartoDataConnection::Open(IDataset** dataset) {
    if (record_.workspaceFactory == kMultidimensionalWorkspaceFactory) return OpenMultidimensional(dataset);
    std::string reason;
    // The reason text is dropped here; the caller sees only the result code.
    return NetCDFRasterSource::OpenDataset(record_, dataset, &reason);
}

HRESULT CartoDataConnection::OpenMultidimensional(IDataset** dataset) {
    ComPtr<IRasterSourceOpener> opener;
    HRESULT hr = AfCreateInstance(CLSID_MultidimensionalRasterOpener, opener.Put());
    if (FAILED(hr)) return hr;
    // The opener gets the record as UTF-16 JSON, the form FromDataset parses. The local string
    // keeps the characters alive during the call.
    const std::u16string text = TextEncoding::Utf8ToUtf16(record_.ToJson().dump());
    return opener->OpenFromRecord(text.c_str(), dataset);
}
