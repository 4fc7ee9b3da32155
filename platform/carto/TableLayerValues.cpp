/*
 * Makes a layer over a dataset, and wraps a finished layer in the parameter value that carries it.
 * In both functions the dataset category decides between the feature layer and the table view
 * form. The layer is built on a connection derived from the dataset, and the value later takes its
 * source text from that same kind of connection. Output pointers are cleared first, so they stay
 * null on a failure after that.
 */
#include "platform/carto/TableLayerValues.h"

#include "platform/carto/FeatureLayer.h"
#include "platform/carto/TableDataConnection.h"
#include "platform/carto/TableView.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPValue.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

HRESULT MakeTableLayer(IDataset* dataset, const OLECHAR* name, IUnknown** layer) {
    if (dataset == nullptr || layer == nullptr) return E_POINTER;
    *layer = nullptr;
    ComPtr<ICartoDataConnection> connection;
    HRESULT hr = TableDataConnection::FromDataset(dataset, connection.Put());
    if (FAILED(hr)) return hr;
    BString datasetName;
    // A null or empty name falls back to the dataset's own. datasetName is declared outside the if
    // because layerName may point into it until Make returns.
    if (name == nullptr || *name == 0) dataset->GetName(&datasetName);
    const OLECHAR* layerName = name && *name ? name : datasetName.Get();
    // The category starts as GPDatasetAny, so if GetCategory leaves it unset a table view is made.
    LONG category = GPDatasetAny;
    dataset->GetCategory(&category);
    return category == GPDatasetFeatureClass ? FeatureLayer::Make(layerName, connection.Get(), layer)
                                             : TableView::Make(layerName, connection.Get(), layer);
}

HRESULT MakeTableLayerValue(IUnknown* layer, IGPValue** value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    auto definition = ComPtr<ICartoDefinition>::QueryFrom(layer);
    auto table = ComPtr<ITableLayerCarto>::QueryFrom(layer);
    // S_FALSE tells the caller that the object is no such layer; it passes a FAILED test, so
    // *value must be checked too.
    if (!definition || !table) return S_FALSE;
    BString name, source;
    definition->GetName(&name);
    ComPtr<ICartoDataConnection> connection;
    table->GetDataConnection(connection.Put());
    if (connection) connection->GetWorkspacePath(&source);
    LONG category = GPDatasetAny;
    if (auto dataset = ComPtr<IDataset>::QueryFrom(layer)) dataset->GetCategory(&category);
    // Here the fallback is the other way round from MakeTableLayer: any category but table view
    // gives a feature layer value.
    const bool view = category == GPDatasetTableView;
    ComPtr<IGPValue> made;
    HRESULT hr = AfCreateInstance(view ? CLSID_TableViewValue : CLSID_FeatureLayerValue, made.Put());
    if (FAILED(hr)) return hr;
    made->SetAsText(name, nullptr);
    if (view) {
        auto viewValue = ComPtr<ITableViewValue>::QueryFrom(made);
        auto output = ComPtr<IGPTableViewOutputValue>::QueryFrom(made);
        if (!viewValue || !output) return E_NOINTERFACE;
        viewValue->PutTextA(name);
        viewValue->PutTextB(source);
        output->PutTableView(layer);
    } else {
        auto holder = ComPtr<IGPValueHolder>::QueryFrom(made);
        auto output = ComPtr<IGPLayerOutputValue>::QueryFrom(made);
        if (!holder || !output) return E_NOINTERFACE;
        holder->SetText(name);
        holder->PutTextA(name);
        holder->PutTextB(source);
        holder->PutDataConnection(connection.Get());
        holder->PutDefinition(definition.Get());
        output->PutLayer(layer);
    }
    *value = made.Detach();
    return S_OK;
}
