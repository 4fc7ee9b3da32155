/*
 * Converts feature layers and table views to JSON records and back. Write collects a record
 * through the layer's COM interfaces, while Read checks a record step by step before it makes the
 * layer its kind asks for. Where a record or connection is unfit, both return E_INVALIDARG and put
 * a sentence in the optional error string. The renderer comes last in either direction, since it
 * goes into a finished record or layer.
 */
#include "platform/carto/TableLayerJson.h"

#include "platform/carto/FeatureLayer.h"
#include "platform/carto/FeatureRendererJson.h"
#include "platform/carto/IFeatureRendererSource.h"
#include "platform/carto/TableDataConnection.h"
#include "platform/carto/TableView.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TextEncoding.h"
#include "platform/runtime/BString.h"

namespace {

using nlohmann::json;

// A null error is allowed: the text is then dropped and the code alone tells of the failure.
HRESULT Invalid(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return E_INVALIDARG;
}

const std::string kFeatureKind = TextEncoding::Utf16ToUtf8(FeatureLayer::kKind);
const std::string kViewKind = TextEncoding::Utf16ToUtf8(TableView::kKind);

}  // namespace

// value() throws on anything but an object, so an array or a null record gets an empty kind here
// instead.
bool TableLayerJson::IsTableKind(const nlohmann::json& record) {
    const std::string kind = record.is_object() ? record.value("kind", std::string()) : std::string();
    return kind == kFeatureKind || kind == kViewKind;
}

HRESULT TableLayerJson::Write(IUnknown* layer, nlohmann::json* out, std::string* error) {
    auto definition = ComPtr<ICartoDefinition>::QueryFrom(layer);
    auto table = ComPtr<ITableLayerCarto>::QueryFrom(layer);
    if (!definition || !table) return S_FALSE;
    BString name, kind, connectionText;
    definition->GetName(&name);
    definition->GetKind(&kind);
    if (name.IsEmpty()) return Invalid(error, "the layer has no name");
    ComPtr<ICartoDataConnection> connection;
    if (FAILED(table->GetDataConnection(connection.Put())) || !connection ||
        FAILED(connection->GetDefinitionText(&connectionText)))
        return Invalid(error, "the layer \"" + name.Utf8() + "\" has no data connection");
    LONG flag = 0;
    if (auto part = ComPtr<ILayerDataPart>::QueryFrom(layer)) part->GetLayerFlag(&flag);
    // The connection's text is parsed so that it nests as an object and not as a quoted string. A
    // parse error is thrown before *out is assigned, so *out then keeps its former content.
    try {
        *out = {{"name", name.Utf8()},
                {"kind", kind.Utf8()},
                {"flag", flag},
                {"dataConnection", json::parse(connectionText.Utf8())}};
    } catch (const std::exception& e) {
        return Invalid(error, std::string("the layer cannot be written: ") + e.what());
    }
    ComPtr<IUnknown> renderer;
    json rendererRecord;
    // Only an exact S_OK from both calls adds the key. Otherwise the record goes without a
    // renderer and Write still succeeds.
    if (auto source = ComPtr<IFeatureRendererSource>::QueryFrom(layer);
        source && source->GetRenderer(renderer.Put()) == S_OK &&
        FeatureRendererJson::Write(renderer.Get(), &rendererRecord) == S_OK)
        (*out)["renderer"] = std::move(rendererRecord);
    return S_OK;
}

HRESULT TableLayerJson::Read(const nlohmann::json& record, IUnknown** layer, std::string* error) {
    if (layer == nullptr) return E_POINTER;
    *layer = nullptr;
    if (!IsTableKind(record)) return Invalid(error, "the record is no feature layer or table view");
    const std::string name = record.value("name", std::string());
    std::string reason;
    auto connectionRecord = TableConnectionRecord::FromJson(record.value("dataConnection", json()), &reason);
    if (!connectionRecord) return Invalid(error, "layer \"" + name + "\": " + reason);
    const bool features = record.value("kind", std::string()) == kFeatureKind;
    // A "table view" record whose connection has features set is refused here, before a connection
    // or layer is made.
    if (features != connectionRecord->features)
        return Invalid(error, "layer \"" + name + "\": its data connection does not fit its kind");
    ComPtr<ICartoDataConnection> connection;
    HRESULT hr = TableDataConnection::FromRecord(std::move(*connectionRecord), connection.Put());
    if (FAILED(hr)) return hr;
    const std::u16string wide = TextEncoding::Utf8ToUtf16(name);
    ComPtr<IUnknown> made;
    hr = features ? FeatureLayer::Make(wide.c_str(), connection.Get(), made.Put())
                  : TableView::Make(wide.c_str(), connection.Get(), made.Put());
    if (FAILED(hr)) return hr;
    if (auto part = ComPtr<ILayerDataPart>::QueryFrom(made))
        part->PutLayerFlag(record.value("flag", LONG{0}));
    // A renderer that cannot be read fails the whole Read, and *layer stays null because it is set
    // only after this step. A renderer key on a table view is ignored.
    if (auto it = record.find("renderer"); it != record.end() && features) {
        ComPtr<IUnknown> renderer;
        hr = FeatureRendererJson::Read(*it, &renderer, &reason);
        if (FAILED(hr)) return Invalid(error, "layer \"" + name + "\": " + reason);
        ComPtr<IFeatureRendererSource>::QueryFrom(made)->PutRenderer(renderer.Get());
    }
    *layer = made.Detach();
    return S_OK;
}
