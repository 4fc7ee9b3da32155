/*
 * Keeps a join of a feature class to a table as a layer that holds no rows: a name, the join as
 * JSON text and a flag for the host. Define builds the JSON and has a joined-table reader check it
 * before the layer takes it over, while Restore fills the same members from a saved record without
 * a check. One object serves as both data part and definition, so both share a single reference
 * count.
 */
#include "platform/carto/JoinedFeatureLayer.h"

#include <nlohmann/json.hpp>

#include "platform/carto/IJoinedTableReader.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TextEncoding.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_JoinedFeatureLayer, &CreateHostObject<JoinedFeatureLayer>);

namespace {
HRESULT Out(const std::u16string& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = BString(text).Detach();
    return S_OK;
}
}  // namespace

// The join is not checked, so a layer whose data are gone can still be restored; null texts become
// empty.
HRESULT JoinedFeatureLayer::Restore(const OLECHAR* name, const OLECHAR* join, LONG flag, IUnknown** layer) {
    if (layer == nullptr) return E_POINTER;
    auto made = ComPtr<JoinedFeatureLayer>::Attach(new JoinedFeatureLayer);
    made->name_ = name ? name : u"";
    made->join_ = join ? join : u"";
    made->flag_ = flag;
    *layer = static_cast<ICartoDefinition*>(made.Detach());
    return S_OK;
}

// The cast picks one of the object's several IUnknown bases, and AddRef gives the caller a
// reference of its own.
HRESULT JoinedFeatureLayer::GetDefinition(IUnknown** definition) {
    if (definition == nullptr) return E_POINTER;
    *definition = static_cast<ICartoDefinition*>(this);
    AddRef();
    return S_OK;
}

HRESULT JoinedFeatureLayer::GetLayerFlag(LONG* flag) {
    if (flag == nullptr) return E_POINTER;
    *flag = flag_;
    return S_OK;
}

HRESULT JoinedFeatureLayer::PutLayerFlag(LONG flag) {
    flag_ = flag;
    return S_OK;
}

HRESULT JoinedFeatureLayer::GetName(BSTR* name) {
    return Out(name_, name);
}

HRESULT JoinedFeatureLayer::PutName(const OLECHAR* name) {
    name_ = name ? name : u"";
    return S_OK;
}

HRESULT JoinedFeatureLayer::GetKind(BSTR* kind) {
    return Out(kKind, kind);
}

HRESULT JoinedFeatureLayer::Define(const OLECHAR* name, const OLECHAR* featureClass,
                                   const OLECHAR* featureKey, const OLECHAR* table, const OLECHAR* tableKey,
                                   VARIANT_BOOL keepAll, BSTR* problem) {
    if (problem == nullptr) return E_POINTER;
    *problem = nullptr;
    if (!name || !featureClass || !featureKey || !table || !tableKey) return E_INVALIDARG;
    try {
        // Any non-zero keepAll is stored as true: VARIANT_TRUE, which is -1, gives "keepAll":true.
        const nlohmann::json join = {{"featureClass", TextEncoding::Utf16ToUtf8(featureClass)},
                                     {"featureKey", TextEncoding::Utf16ToUtf8(featureKey)},
                                     {"table", TextEncoding::Utf16ToUtf8(table)},
                                     {"tableKey", TextEncoding::Utf16ToUtf8(tableKey)},
                                     {"keepAll", keepAll != VARIANT_FALSE}};
        const std::u16string text = TextEncoding::Utf8ToUtf16(join.dump());
        ComPtr<IJoinedTableReader> reader;
        HRESULT hr = AfCreateInstance(CLSID_JoinedTableReader, reader.Put());
        // The comma drops Out's result, so the caller gets the creation error together with the
        // text.
        if (FAILED(hr)) return Out(u"feature classes cannot be read here", problem), hr;
        hr = reader->Check(text.c_str(), problem);
        if (FAILED(hr)) return hr;
        // Set only after the check passes, so a refused join leaves the previous name and join in
        // force.
        name_ = name;
        join_ = text;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT JoinedFeatureLayer::GetDefinitionText(BSTR* text) {
    return Out(join_, text);
}
