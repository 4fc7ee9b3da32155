/*
 * Links datasets, rasters, data connections and layer definitions by asking objects for the
 * interface the next step needs. A raster is reached through its connection's dataset, and a
 * connection to a raster is made by first finding the raster's dataset. The functions keep no
 * state and hand failures back as HRESULTs.
 */
#include "platform/carto/MapX.h"

#include "platform/carto/CartoDataConnection.h"
#include "platform/carto/ILayer.h"
#include "platform/carto/ITableLayer.h"
#include "platform/carto/TableDataConnection.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/gp/ITable.h"

HRESULT MapX::GetRasterFromDataConnection(ICartoDataConnection* connection, IRaster** raster) {
    if (raster == nullptr) return E_POINTER;
    *raster = nullptr;
    if (connection == nullptr) return E_INVALIDARG;
    ComPtr<IDataset> dataset;
    HRESULT hr = connection->GetDataset(dataset.Put());
    if (FAILED(hr)) return hr;
    auto provider = ComPtr<IRasterProvider>::QueryFrom(dataset);
    if (!provider) return E_NOINTERFACE;
    return provider->GetRaster(raster);
}

HRESULT MapX::GetDataConnectionFromDataset(IDataset* dataset, IArray*, ICartoDataConnection** connection) {
    // An object answering ITable takes the table route; anything else goes to CartoDataConnection.
    // The output pointer is passed on unchecked.
    if (ComPtr<ITable>::QueryFrom(dataset)) return TableDataConnection::FromDataset(dataset, connection);
    return CartoDataConnection::FromDataset(dataset, connection);
}

HRESULT MapX::GetDataConnectionFromRaster(IRaster2* raster, IArray* properties,
                                          ICartoDataConnection** connection) {
    if (connection == nullptr) return E_POINTER;
    *connection = nullptr;
    if (raster == nullptr) return E_INVALIDARG;
    ComPtr<IUnknown> object;
    HRESULT hr = raster->GetRasterDataset(object.Put());
    if (FAILED(hr)) return hr;
    auto dataset = ComPtr<IDataset>::QueryFrom(object);
    if (!dataset) return E_NOINTERFACE;
    return GetDataConnectionFromDataset(dataset.Get(), properties, connection);
}

HRESULT MapX::PutDataConnectionInDataElement(IUnknown* element, ICartoDataConnection* connection) {
    // The table interface is asked for first, so an element answering both gets the connection
    // through that one alone. An element answering neither gives E_NOINTERFACE.
    if (auto table = ComPtr<ITableLayerCarto>::QueryFrom(element))
        return table->PutDataConnection(connection);
    auto definition = ComPtr<IRasterLayerDefinitionCarto>::QueryFrom(element);
    if (!definition) return E_NOINTERFACE;
    return definition->PutDataConnection(connection);
}
