/*
 * Creates a feature layer and answers for its definition, flag, kind, category and renderer. Make
 * is where the layer's state gets its name and connection, before any caller sees the object; the
 * name, flag and data connection live in that state, while the renderer is held by the layer
 * itself.
 */
#include "platform/carto/FeatureLayer.h"

#include "platform/carto/IClassBreaksRenderer.h"
#include "platform/carto/IUniqueValueRenderer.h"

#include "platform/runtime/String.h"

HRESULT FeatureLayer::Make(const OLECHAR* name, ICartoDataConnection* connection, IUnknown** layer) {
    if (layer == nullptr) return E_POINTER;
    *layer = nullptr;
    if (connection == nullptr) return E_INVALIDARG;
    try {
        // Owned by a smart pointer until Detach, so a failed Init or an exception releases the
        // half-made layer.
        auto made = ComPtr<FeatureLayer>::Attach(new FeatureLayer);
        HRESULT hr = made->state_.Init(name, connection);
        if (FAILED(hr)) return hr;
        *layer = static_cast<ILayerDataPart*>(made.Detach());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT FeatureLayer::GetDefinition(IUnknown** definition) {
    if (definition == nullptr) return E_POINTER;
    // The layer is its own definition, so this returns another interface of the same object, with
    // a reference the caller must release.
    return QueryInterface(IID_ICartoDefinition, reinterpret_cast<void**>(definition));
}

HRESULT FeatureLayer::GetLayerFlag(LONG* flag) {
    if (flag == nullptr) return E_POINTER;
    *flag = state_.Flag();
    return S_OK;
}

HRESULT FeatureLayer::PutLayerFlag(LONG flag) {
    state_.Flag() = flag;
    return S_OK;
}

HRESULT FeatureLayer::GetKind(BSTR* kind) {
    return String(kKind).CopyTo(kind);
}

HRESULT FeatureLayer::GetCategory(LONG* category) {
    if (category == nullptr) return E_POINTER;
    *category = GPDatasetLayer;
    return S_OK;
}

HRESULT FeatureLayer::GetRenderer(IUnknown** renderer) {
    if (renderer == nullptr) return E_POINTER;
    renderer_.CopyTo(renderer);
    // S_FALSE tells a caller that no renderer is set.
    return renderer_ ? S_OK : S_FALSE;
}

HRESULT FeatureLayer::PutRenderer(IUnknown* renderer) {
    // Null clears the renderer. An object offering neither of the two renderer interfaces is
    // refused, and the current renderer stays.
    if (renderer && !ComPtr<IClassBreaksRenderer>::QueryFrom(renderer) &&
        !ComPtr<IUniqueValueRenderer>::QueryFrom(renderer))
        return E_INVALIDARG;
    renderer_ = ComPtr<IUnknown>(renderer);
    return S_OK;
}
