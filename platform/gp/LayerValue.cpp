/*
 * Keeps a layer's state as object references, two texts and a flag, on top of the catalog path
 * that PathValueBase holds. One class serves three class identifiers, and the GPKind given at
 * registration tells its objects apart. The put and get methods store and hand back the parts
 * without comparing them with each other, so a caller may set them in any order. HasContent, Clear
 * and Copy are where the parts are treated together.
 */
#include "platform/gp/LayerValue.h"

static HostClassRegistration layer(CLSID_LayerValue, &CreatePathValue<LayerValue, GPKind::Layer>);
static HostClassRegistration raster(CLSID_RasterLayerValue,
                                    &CreatePathValue<LayerValue, GPKind::RasterLayer>);
static HostClassRegistration feature(CLSID_FeatureLayerValue,
                                     &CreatePathValue<LayerValue, GPKind::FeatureLayer>);

HRESULT LayerValue::GetInnerValue(IGPValue** value) {
    return inner_.CopyTo(value);
}
HRESULT LayerValue::PutInnerValue(IGPValue* value) {
    // A value holding itself would own a reference to itself and so could not be released.
    if (value == static_cast<IGPValue*>(this)) return E_INVALIDARG;
    inner_ = ComPtr<IGPValue>(value);
    return S_OK;
}
HRESULT LayerValue::SetText(const OLECHAR* text) {
    // The text has no field of its own here; it is stored as the base's catalog path.
    return PutCatalogPath(text);
}
HRESULT LayerValue::PutTextA(const OLECHAR* text) {
    return GPText::Assign(textA_, text);
}
HRESULT LayerValue::PutTextB(const OLECHAR* text) {
    return GPText::Assign(textB_, text);
}
HRESULT LayerValue::PutDataConnection(IUnknown* connection) {
    connection_ = ComPtr<IUnknown>(connection);
    return S_OK;
}
HRESULT LayerValue::GetDataConnection(IUnknown** connection) {
    return connection_.CopyTo(connection);
}
HRESULT LayerValue::PutDefinition(IUnknown* definition) {
    definition_ = ComPtr<IUnknown>(definition);
    return S_OK;
}
HRESULT LayerValue::GetDefinition(IUnknown** definition) {
    return definition_.CopyTo(definition);
}
HRESULT LayerValue::GetTextA(BSTR* text) {
    return GPText::CopyOut(textA_, text);
}
HRESULT LayerValue::GetTextB(BSTR* text) {
    return GPText::CopyOut(textB_, text);
}
HRESULT LayerValue::PutFlag(LONG flag) {
    flag_ = flag;
    return S_OK;
}
HRESULT LayerValue::GetFlag(LONG* flag) {
    if (flag == nullptr) return E_POINTER;
    *flag = flag_;
    return S_OK;
}
HRESULT LayerValue::PutDataElement(IUnknown* element) {
    element_ = ComPtr<IUnknown>(element);
    return S_OK;
}
HRESULT LayerValue::GetDataElement(IUnknown** element) {
    return element_.CopyTo(element);
}
HRESULT LayerValue::PutLayer(IUnknown* layer) {
    layer_ = ComPtr<IUnknown>(layer);
    return S_OK;
}
HRESULT LayerValue::GetLayer(IUnknown** layer) {
    return layer_.CopyTo(layer);
}

// A connection, definition, element, text or flag alone does not count: a new value with only its
// flag set to 1 still has no content.
bool LayerValue::HasContent() const {
    return PathValueBase::HasContent() || inner_ || layer_;
}

// Drops what HasContent looks at; the other parts keep their settings.
void LayerValue::Clear() {
    PathValueBase::Clear();
    inner_ = nullptr;
    layer_ = nullptr;
}

// The copy shares the referenced objects, so a change inside the inner value shows in both. A new
// member must be added here too, or copies lose it.
LayerValue* LayerValue::Copy() const {
    auto* copy = new LayerValue(Kind());
    CopyPathTo(*copy);
    copy->inner_ = inner_;
    copy->connection_ = connection_;
    copy->definition_ = definition_;
    copy->element_ = element_;
    copy->layer_ = layer_;
    copy->textA_ = textA_;
    copy->textB_ = textB_;
    copy->flag_ = flag_;
    return copy;
}
