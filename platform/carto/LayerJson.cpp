/*
 * Converts layers to JSON records and back. Write hands table and joined layers to their own
 * writers and builds the raster record itself from the name, flag, data connection and renderer;
 * Read tells the same three cases apart by the record's kind. The renderer helpers pair up: what
 * StretchToJson and RampToJson write, RendererFromJson and RampFromJson restore, so a member
 * renamed on one side must be renamed on the other. Exceptions raised inside the two try blocks
 * become E_INVALIDARG with a reason.
 */
#include "platform/carto/LayerJson.h"

#include "platform/carto/CartoDataConnection.h"
#include "platform/carto/ClassifiedColorizerJson.h"
#include "platform/carto/ColorRamp.h"
#include "platform/carto/ColorRampCatalog.h"
#include "platform/carto/ILayer.h"
#include "platform/carto/JoinedFeatureLayer.h"
#include "platform/carto/RasterLayer.h"
#include "platform/carto/StretchRenderer.h"
#include "platform/carto/TableLayerJson.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TextEncoding.h"
#include "platform/runtime/BString.h"

namespace {

using nlohmann::json;

// Sets the reason, when the caller asked for one, and returns E_INVALIDARG, so that a refusal fits
// in one return statement.
HRESULT Invalid(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return E_INVALIDARG;
}

json RampToJson(IColorRamp* ramp) {
    BString name;
    ramp->GetName(&name);
    json stops = json::array();
    LONG count = 0;
    ramp->GetStopCount(&count);
    for (LONG i = 0; i < count; ++i) {
        double position = 0;
        LONG rgb = 0;
        // The colour is packed as 0xRRGGBB: 0xFF8000 is written as [255, 128, 0]. A stop that
        // cannot be read is left out.
        if (SUCCEEDED(ramp->GetStop(i, &position, &rgb)))
            stops.push_back(
                {{"position", position}, {"rgb", {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF}}});
    }
    return {{"name", TextEncoding::Utf16ToUtf8(name.View())}, {"stops", stops}};
}

json StretchToJson(IStretchColorizer* stretch) {
    LONG type = 0, band = 0;
    VARIANT_BOOL useStatistics = VARIANT_FALSE;
    stretch->GetSettingA(&type);
    stretch->GetSettingB(&band);
    stretch->GetSettingC(&useStatistics);
    json out = {{"type", "stretch"},
                {"stretchType", type},
                {"band", band},
                {"useStatistics", useStatistics != VARIANT_FALSE}};
    ComPtr<IColorRamp> ramp;
    if (SUCCEEDED(stretch->GetColorRamp(ramp.Put())) && ramp) out["colorRamp"] = RampToJson(ramp.Get());
    double lo = 0, hi = 0, mean = 0, sd = 0;
    // Only S_OK will do: with any other result, S_FALSE included, the member is left out, and
    // RendererFromJson then restores neither statistics nor labels.
    if (stretch->GetStatistics(&lo, &hi, &mean, &sd) == S_OK)
        out["statistics"] = {{"minimum", lo}, {"maximum", hi}, {"mean", mean}, {"standardDeviation", sd}};
    json labels = json::array();
    ComPtr<IStretchLabelList> list;
    LONG count = 0;
    if (SUCCEEDED(stretch->GetLabels(list.Put())) && list) list->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IStretchLabel> label;
        BString text;
        if (SUCCEEDED(list->GetItem(i, label.Put())) && label && SUCCEEDED(label->GetText(&text)))
            labels.push_back(TextEncoding::Utf16ToUtf8(text.View()));
    }
    out["labels"] = labels;
    return out;
}

json RendererToJson(IRasterRendererOut* renderer) {
    // A renderer that is neither stretch nor classified is reduced to its type name.
    if (auto stretch = ComPtr<IStretchColorizer>::QueryFrom(renderer)) return StretchToJson(stretch.Get());
    if (auto classified = ComPtr<IClassifiedColorizer>::QueryFrom(renderer))
        return ClassifiedColorizerJson::Write(classified.Get());
    BString type;
    renderer->GetRendererType(&type);
    return {{"type", TextEncoding::Utf16ToUtf8(type.View())}};
}

ComPtr<IColorRamp> RampFromJson(const json& record) {
    const std::u16string name = TextEncoding::Utf8ToUtf16(record.value("name", std::string()));
    // A ramp the catalogue knows by name is taken from there and the record's stops are ignored;
    // the stops count only for a name it does not know.
    if (ComPtr<IColorRamp> known = ColorRampCatalog::MakeRamp(name)) return known;
    std::vector<ColorStop> stops;
    for (const auto& s : record.value("stops", json::array())) {
        const auto rgb = s.value("rgb", json::array());
        // A stop without a numeric position or without exactly three colour parts is skipped.
        // Parts are cut to their low byte, so [255, 128, 0] becomes 0xFF8000 and a 256 would
        // become 0. A part that is text throws, which Read's handler reports.
        if (!s.value("position", json()).is_number() || rgb.size() != 3) continue;
        stops.push_back({s["position"].get<double>(), (rgb[0].get<LONG>() & 0xFF) << 16 |
                                                          (rgb[1].get<LONG>() & 0xFF) << 8 |
                                                          (rgb[2].get<LONG>() & 0xFF)});
    }
    return ComPtr<IColorRamp>::Attach(new ColorRamp(name, std::move(stops)));
}

// A renderer record that names a type other than the stretch and classified ones this map writes.
bool IsUnknownRenderer(const json& record) {
    // A record that is no object or has no type does not count as unknown: RendererFromJson gives
    // it no renderer, and no named type is lost by that.
    return record.is_object() && record.contains("type") &&
           record.value("type", std::string()) != "stretch" &&
           !ClassifiedColorizerJson::IsClassifiedKind(record);
}

ComPtr<IRasterRendererOut> RendererFromJson(const json& record) {
    auto stretch = ComPtr<StretchRenderer>::Attach(new StretchRenderer);
    // An empty pointer means no renderer, and RasterLayer::Make is then given null.
    if (!record.is_object() || record.value("type", std::string()) != "stretch") return {};
    // Members missing from the record fall back to a minimum-maximum stretch of band 0 with the
    // statistics setting off.
    stretch->PutSettingA(record.value("stretchType", LONG{StretchMinimumMaximum}));
    stretch->PutSettingB(record.value("band", LONG{0}));
    stretch->PutSettingC(record.value("useStatistics", false) ? VARIANT_TRUE : VARIANT_FALSE);
    if (auto ramp = record.find("colorRamp"); ramp != record.end() && ramp->is_object())
        stretch->PutColorRamp(RampFromJson(*ramp).Get());
    if (auto s = record.find("statistics"); s != record.end() && s->is_object()) {
        RasterStatistics stats;
        stats.minimum = s->value("minimum", 0.0);
        stats.maximum = s->value("maximum", 0.0);
        stats.mean = s->value("mean", 0.0);
        stats.standardDeviation = s->value("standardDeviation", 0.0);
        stretch->RestoreStatistics(stats);
        const auto labels = record.value("labels", json::array());
        // The first and last texts are taken as the two end labels and any between them are passed
        // over: of three, numbers 0 and 2 count. Fewer than two restore nothing.
        if (labels.size() >= 2 && labels.front().is_string() && labels.back().is_string())
            stretch->RestoreLabelTexts(TextEncoding::Utf8ToUtf16(labels.front().get<std::string>()),
                                       TextEncoding::Utf8ToUtf16(labels.back().get<std::string>()));
    }
    return ComPtr<IRasterRendererOut>(static_cast<IRasterRendererOut*>(stretch.Get()));
}

// A joined layer: {"name", "kind": "joined feature", "flag", "join": {...}}.
HRESULT WriteJoined(IJoinedLayerDefinition* joined, json* out, std::string* error) {
    BString name, join;
    if (auto definition = ComPtr<ICartoDefinition>::QueryFrom(joined)) definition->GetName(&name);
    joined->GetDefinitionText(&join);
    if (name.IsEmpty()) return Invalid(error, "the layer has no name");
    LONG flag = 0;
    if (auto part = ComPtr<ILayerDataPart>::QueryFrom(joined)) part->GetLayerFlag(&flag);
    json record = {{"name", name.Utf8()},
                   {"kind", TextEncoding::Utf16ToUtf8(JoinedFeatureLayer::kKind)},
                   {"flag", flag},
                   {"join", json::parse(join.Utf8(), nullptr, false)}};
    // The parse above is told not to throw; text that is no JSON gives a discarded value, which is
    // no object and so is refused here, before *out is touched.
    if (!record["join"].is_object()) return Invalid(error, "the layer \"" + name.Utf8() + "\" has no join");
    *out = std::move(record);
    return S_OK;
}

HRESULT ReadJoined(const json& record, IUnknown** layer, std::string* error) {
    const std::string name = record.value("name", std::string());
    const auto join = record.find("join");
    if (join == record.end() || !join->is_object())
        return Invalid(error, "layer \"" + name + "\" has no join");
    // The join goes on as text, unexamined beyond being an object; a record without a flag gets 0.
    return JoinedFeatureLayer::Restore(TextEncoding::Utf8ToUtf16(name).c_str(),
                                       TextEncoding::Utf8ToUtf16(join->dump()).c_str(),
                                       record.value("flag", LONG{0}), layer);
}

}  // namespace

HRESULT LayerJson::Write(IUnknown* layer, nlohmann::json* out, std::string* error) {
    if (layer == nullptr || out == nullptr) return E_POINTER;
    // S_FALSE passes the layer on to the next kind; any other result of the table writer is
    // returned as it is.
    if (HRESULT hr = TableLayerJson::Write(layer, out, error); hr != S_FALSE) return hr;
    if (auto joined = ComPtr<IJoinedLayerDefinition>::QueryFrom(layer))
        return WriteJoined(joined.Get(), out, error);
    auto definition = ComPtr<ICartoDefinition>::QueryFrom(layer);
    auto raster = ComPtr<IRasterLayerDefinitionCarto>::QueryFrom(layer);
    if (!definition || !raster) return Invalid(error, "the object is not a raster layer");
    try {
        BString name;
        definition->GetName(&name);
        if (name.IsEmpty()) return Invalid(error, "the layer has no name");
        ComPtr<ICartoDataConnection> connection;
        BString connectionText;
        if (FAILED(raster->GetDataConnection(connection.Put())) || !connection ||
            FAILED(connection->GetDefinitionText(&connectionText)))
            return Invalid(
                error, "the layer \"" + TextEncoding::Utf16ToUtf8(name.View()) + "\" has no data connection");
        LONG flag = 0;
        if (auto part = ComPtr<ILayerDataPart>::QueryFrom(layer)) part->GetLayerFlag(&flag);
        // Unlike the joined case, this parse throws on text that is no JSON, and the handler below
        // turns that into the error. The record is built aside, so a failure leaves *out alone.
        json record = {{"name", TextEncoding::Utf16ToUtf8(name.View())},
                       {"kind", "raster"},
                       {"flag", flag},
                       {"dataConnection", json::parse(TextEncoding::Utf16ToUtf8(connectionText.View()))}};
        ComPtr<IRasterRendererOut> renderer;
        if (raster->GetRenderer(renderer.Put()) == S_OK && renderer)
            record["renderer"] = RendererToJson(renderer.Get());
        *out = std::move(record);
        return S_OK;
    } catch (const std::exception& e) {
        return Invalid(error, std::string("the layer cannot be written: ") + e.what());
    }
}

HRESULT LayerJson::Read(const nlohmann::json& record, IUnknown** layer, std::string* error) {
    if (layer == nullptr) return E_POINTER;
    *layer = nullptr;
    try {
        // The null default covers a missing name and one that is no string in the same test, so
        // the plain access below cannot throw.
        if (!record.is_object() || !record.value("name", json()).is_string())
            return Invalid(error, "a layer of the map document has no name");
        const std::string name = record["name"].get<std::string>();
        if (TableLayerJson::IsTableKind(record)) return TableLayerJson::Read(record, layer, error);
        if (record.value("kind", std::string()) == TextEncoding::Utf16ToUtf8(JoinedFeatureLayer::kKind))
            return ReadJoined(record, layer, error);
        // A record without a kind ends here too, since the empty default is not "raster".
        if (record.value("kind", std::string()) != "raster")
            return Invalid(error, "layer \"" + name + "\" is of a kind this map does not know");
        std::string reason;
        auto connectionRecord =
            RasterConnectionRecord::FromJson(record.value("dataConnection", json()), &reason);
        if (!connectionRecord) return Invalid(error, "layer \"" + name + "\": " + reason);
        ComPtr<ICartoDataConnection> connection;
        HRESULT hr = CartoDataConnection::FromRecord(std::move(*connectionRecord), connection.Put());
        if (FAILED(hr)) return hr;
        ComPtr<IRasterRendererOut> renderer;
        // r stays in scope for all the branches. A missing renderer is null here and ends in the
        // last one, where it yields no renderer.
        if (const json r = record.value("renderer", json()); ClassifiedColorizerJson::IsClassifiedKind(r)) {
            if (FAILED(hr = ClassifiedColorizerJson::Read(r, &renderer, &reason)))
                return Invalid(error, "layer \"" + name + "\": " + reason);
        } else if (IsUnknownRenderer(r)) {
            // Read as the default, it would be written back over the record the next time the map is saved.
            return Invalid(error, "layer \"" + name + "\" has a renderer of type \"" +
                                      r.value("type", std::string()) + "\" that this map does not know");
        } else {
            renderer = RendererFromJson(r);
        }
        ComPtr<IUnknown> made;
        hr = RasterLayer::Make(TextEncoding::Utf8ToUtf16(name).c_str(), connection.Get(), renderer.Get(),
                               made.Put());
        if (FAILED(hr)) return hr;
        // Make takes no flag, so it is put on the finished layer; a record without one gets 0.
        if (auto part = ComPtr<ILayerDataPart>::QueryFrom(made))
            part->PutLayerFlag(record.value("flag", LONG{0}));
        *layer = made.Detach();
        return S_OK;
    } catch (const std::exception& e) {
        // Reached, for example, by a flag written as text, for which value() throws instead of
        // giving the default.
        return Invalid(error, std::string("a layer of the map document cannot be read: ") + e.what());
    }
}
