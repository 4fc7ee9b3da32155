/*
 * Turns datasets into layers and layers into geoprocessing values. Both directions try the table
 * kind first; CreateLayer then takes only a dataset that offers IRasterProvider, while
 * MakeLayerValue goes on to joined layers and then raster layers. A value is filled in through the
 * holder and output interfaces of one object and handed over only once it is complete. The static
 * registration lets AfCreateInstance make the factory from its class id, which is how
 * OpenLayerValue reaches it.
 */
#include "platform/carto/LayerFactory.h"

#include "platform/carto/CartoDataConnection.h"
#include "platform/carto/ILayer.h"
#include "platform/carto/RasterLayer.h"
#include "platform/carto/TableLayerValues.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPValue.h"
#include "platform/gp/IJoinedLayer.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/gp/ITable.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_GPLayerFactory, &CreateHostObject<LayerFactory>);

HRESULT LayerFactory::CreateLayer(IDataset* dataset, LONG, const OLECHAR* name, LONG, IUnknown** layer) {
    if (layer == nullptr) return E_POINTER;
    *layer = nullptr;
    if (dataset == nullptr) return E_INVALIDARG;
    if (ComPtr<ITable>::QueryFrom(dataset)) return MakeTableLayer(dataset, name, layer);
    if (!ComPtr<IRasterProvider>::QueryFrom(dataset)) return E_INVALIDARG;
    ComPtr<ICartoDataConnection> connection;
    HRESULT hr = CartoDataConnection::FromDataset(dataset, connection.Put());
    if (FAILED(hr)) return hr;
    BString datasetName;
    if (name == nullptr || *name == 0) dataset->GetName(&datasetName);
    // An absent or empty name falls back to the dataset's own, which datasetName keeps alive for
    // the length of the call. The null stands for the renderer: none is chosen here.
    return RasterLayer::Make(name && *name ? name : datasetName.Get(), connection.Get(), nullptr, layer);
}

// A layer value holding a joined layer: its text is the layer's name.
static HRESULT MakeJoinedLayerValue(IUnknown* layer, IGPValue** value) {
    ComPtr<IGPValue> made;
    HRESULT hr = AfCreateInstance(CLSID_LayerValue, made.Put());
    if (FAILED(hr)) return hr;
    auto holder = ComPtr<IGPValueHolder>::QueryFrom(made);
    auto output = ComPtr<IGPLayerOutputValue>::QueryFrom(made);
    auto definition = ComPtr<ICartoDefinition>::QueryFrom(layer);
    if (!holder || !output || !definition) return E_NOINTERFACE;
    BString name;
    definition->GetName(&name);
    holder->SetText(name);
    holder->PutTextA(name);
    holder->PutDefinition(definition.Get());
    output->PutLayer(layer);
    *value = made.Detach();
    return S_OK;
}

HRESULT LayerFactory::MakeLayerValue(IUnknown* layer, IGPValue** value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    // S_FALSE means the layer is no table layer and the search goes on; any other result, a
    // failure included, is final.
    if (HRESULT hr = MakeTableLayerValue(layer, value); hr != S_FALSE) return hr;
    if (ComPtr<IJoinedLayerDefinition>::QueryFrom(layer)) return MakeJoinedLayerValue(layer, value);
    auto definition = ComPtr<ICartoDefinition>::QueryFrom(layer);
    auto raster = ComPtr<IRasterLayerDefinitionCarto>::QueryFrom(layer);
    // S_FALSE, with *value left null, tells the caller that the layer is of none of the three
    // kinds.
    if (!definition || !raster) return S_FALSE;
    ComPtr<IGPValue> made;
    HRESULT hr = AfCreateInstance(CLSID_RasterLayerValue, made.Put());
    if (FAILED(hr)) return hr;
    auto holder = ComPtr<IGPValueHolder>::QueryFrom(made);
    auto output = ComPtr<IGPLayerOutputValue>::QueryFrom(made);
    if (!holder || !output) return E_NOINTERFACE;
    BString name, source;
    definition->GetName(&name);
    ComPtr<ICartoDataConnection> connection;
    raster->GetDataConnection(connection.Put());
    // Without a connection the source stays empty and the value is still made.
    if (connection) connection->GetWorkspacePath(&source);
    holder->SetText(name);
    holder->PutTextA(name);
    holder->PutTextB(source);
    holder->PutDataConnection(connection.Get());
    holder->PutDefinition(definition.Get());
    output->PutLayer(layer);
    *value = made.Detach();
    return S_OK;
}
