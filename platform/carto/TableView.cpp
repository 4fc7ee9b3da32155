/*
 * Implements the table view as a thin COM object over TableLayerState, which holds its name, flag
 * and connection. Make is the way in: it creates the object, fills the state and hands out the
 * single reference.
 */
#include "platform/carto/TableView.h"

#include "platform/runtime/String.h"

HRESULT TableView::Make(const OLECHAR* name, ICartoDataConnection* connection, IUnknown** layer) {
    if (layer == nullptr) return E_POINTER;
    *layer = nullptr;
    if (connection == nullptr) return E_INVALIDARG;
    try {
        // Attach takes over the reference the new object starts with, so a failed Init releases it
        // on return.
        auto made = ComPtr<TableView>::Attach(new TableView);
        HRESULT hr = made->state_.Init(name, connection);
        if (FAILED(hr)) return hr;
        *layer = static_cast<ILayerDataPart*>(made.Detach());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TableView::GetDefinition(IUnknown** definition) {
    if (definition == nullptr) return E_POINTER;
    // The caller receives this same object's ICartoDefinition pointer, typed as IUnknown, with a
    // reference to release.
    return QueryInterface(IID_ICartoDefinition, reinterpret_cast<void**>(definition));
}

HRESULT TableView::GetLayerFlag(LONG* flag) {
    if (flag == nullptr) return E_POINTER;
    *flag = state_.Flag();
    return S_OK;
}

HRESULT TableView::PutLayerFlag(LONG flag) {
    state_.Flag() = flag;
    return S_OK;
}

HRESULT TableView::GetKind(BSTR* kind) {
    return String(kKind).CopyTo(kind);
}

HRESULT TableView::GetCategory(LONG* category) {
    if (category == nullptr) return E_POINTER;
    *category = GPDatasetTableView;
    return S_OK;
}
