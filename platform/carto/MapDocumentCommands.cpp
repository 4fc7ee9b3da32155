/*
 * Carries out the commands on a map document, loading it into a fresh LayerContainer for each
 * call, so nothing is kept in memory between calls. Changes all end in KeepOutputLayers, which
 * holds a file lock from before the load until after the save; showing, drawing, listing and
 * opening load without a lock and write nothing. LayerJson turns a layer into the record from
 * which the text helpers print. Failures come back as an HRESULT, with a text in *error where one
 * is known, and S_FALSE says that there was nothing to do or no such layer.
 */
#include "platform/carto/MapDocumentCommands.h"

#include <algorithm>
#include <sstream>

#include "platform/carto/CartoDataConnection.h"
#include "platform/carto/ColorRampCatalog.h"
#include "platform/carto/IJoinedTableReader.h"
#include "platform/carto/ILayer.h"
#include "platform/carto/ILayerContainer.h"
#include "platform/carto/IRasterSource.h"
#include "platform/carto/LayerContainer.h"
#include "platform/carto/LayerJson.h"
#include "platform/carto/LayerPicture.h"
#include "platform/carto/RasterLayer.h"
#include "platform/carto/StretchRenderer.h"
#include "platform/carto/TableLayerJson.h"
#include "platform/carto/TableLayerShow.h"
#include "platform/com/ComPtr.h"
#include "platform/com/FileLock.h"
#include "platform/com/IErrorInfo.h"
#include "platform/com/TextEncoding.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPLayerFactory.h"
#include "platform/gp/IGPValue.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String816.h"

namespace {

using nlohmann::json;

ComPtr<LayerContainer> NewContainer() {
    return ComPtr<LayerContainer>::Attach(new LayerContainer);
}

HRESULT LoadInto(LayerContainer* map, const std::string& mapPath, std::string* error) {
    HRESULT hr = map->Load(String816(mapPath).c_str());
    // The reason lives in the container, so it is fetched here while the caller still holds it.
    if (FAILED(hr) && error) {
        BString reason;
        map->GetLastErrorText(&reason);
        *error = reason.Utf8();
    }
    return hr;
}

HRESULT Reported(HRESULT hr, const std::string& text, std::string* error) {
    if (error) *error = text;
    return hr;
}

// The layer an output holds: a layer value's layer, or the output itself when it is a layer.
ComPtr<IUnknown> LayerOf(IUnknown* output) {
    ComPtr<IUnknown> layer;
    if (output == nullptr) return layer;
    // The value interfaces are asked first. The getters' codes are not checked, only the pointer
    // counts: null means the output holds no layer, and KeepOutputLayers passes over it.
    if (auto value = ComPtr<IGPLayerOutputValue>::QueryFrom(output))
        value->GetLayer(layer.Put());
    else if (auto view = ComPtr<IGPTableViewOutputValue>::QueryFrom(output))
        view->GetTableView(layer.Put());
    else if (ComPtr<ICartoDefinition>::QueryFrom(output))
        layer = ComPtr<IUnknown>(output);
    return layer;
}

std::u16string NameOf(IUnknown* layer) {
    auto definition = ComPtr<ICartoDefinition>::QueryFrom(layer);
    BString name;
    if (definition) definition->GetName(&name);
    return name.Str();
}

bool IsKept(LayerContainer* map, IUnknown* layer) {
    // A layer without a name never counts as kept, so it gets past the overwrite check and is left
    // to AddDefinition to judge.
    const std::u16string name = NameOf(layer);
    ComPtr<IUnknown> kept;
    return !name.empty() && map->GetLayerByName(name.c_str(), kept.Put()) == S_OK;
}

std::string Text(const json& record, const char* key) {
    // Gives an empty text for a missing member and also for one that is no string, where
    // json::value would throw.
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void ShowConnection(const json& c, std::ostringstream& out) {
    out << "data connection:\n";
    out << "  workspace: " << Text(c, "workspace") << " (" << Text(c, "workspaceFactory") << ")\n";
    out << "  dataset: " << Text(c, "dataset") << "\n";
    out << "  variable: " << Text(c, "variable") << "\n";
    out << "  x dimension: " << Text(c, "x") << "\n";
    out << "  y dimension: " << Text(c, "y") << "\n";
    const std::string band = Text(c, "band");
    out << "  band dimension: " << (band.empty() ? "(none)" : band) << "\n";
    out << "  cell registration: " << Text(c, "cellRegistration") << "\n";
    out << "  y flag: " << (c.value("yFlag", false) ? "true" : "false") << "\n";
    out << "dimensions:\n";
    const auto dims = c.value("dimensions", json::array());
    if (dims.empty()) out << "  (none fixed)\n";
    for (const auto& d : dims) {
        out << "  " << Text(d, "name") << " = " << Text(d, "value");
        // -1 stands for a dimension without an index; index 0 is valid and is printed.
        const long long index = d.value("index", -1LL);
        if (index >= 0) out << " (index " << index << ")";
        out << "\n";
    }
}

void ShowClassified(const json& r, std::ostringstream& out) {
    // Bands are counted from 0 in the record and from 1 in the text: 0 is shown as 1.
    out << "  band: " << r.value("band", 0LL) + 1 << "\n";
    if (auto f = r.find("numberFormat"); f != r.end())
        out << "  number format: " << f->value("digits", 0LL) << " " << Text(*f, "rounding")
            << (f->value("userLabels", false) ? ", labels of the user's own" : "") << "\n";
    for (const auto& c : r.value("classes", json::array())) {
        const auto rgb = c.value("rgb", json::array());
        out << "  class: up to " << c.value("value", 0.0) << ", label " << Text(c, "label");
        if (rgb.size() == 3) out << ", colour (" << rgb[0] << "," << rgb[1] << "," << rgb[2] << ")";
        out << "\n";
    }
}

void ShowRenderer(const json& r, std::ostringstream& out) {
    out << "renderer: " << Text(r, "type") << "\n";
    // A classified record shares the type line and is then printed by its own routine; types other
    // than the two end with that line.
    if (Text(r, "type") == "classified") return ShowClassified(r, out);
    if (Text(r, "type") != "stretch") return;
    static const char* kStretch[] = {"none", "standard deviations", "percent clip", "minimum-maximum"};
    // The type indexes the four names, so it is checked against 0 to 3 first; a missing one counts
    // as 3, minimum-maximum.
    const long long type = r.value("stretchType", 3LL);
    out << "  stretch: " << (type >= 0 && type <= 3 ? kStretch[type] : "unknown") << "\n";
    out << "  band: " << r.value("band", 0LL) + 1 << "\n";
    if (auto ramp = r.find("colorRamp"); ramp != r.end()) {
        out << "  colour ramp: " << Text(*ramp, "name");
        for (const auto& s : ramp->value("stops", json::array())) {
            const auto rgb = s.value("rgb", json::array());
            // A printed stop reads as position and colour, such as 0.5:(255,128,0); one without
            // three parts is skipped.
            if (rgb.size() != 3) continue;
            out << " " << s.value("position", 0.0) << ":(" << rgb[0] << "," << rgb[1] << "," << rgb[2] << ")";
        }
        out << "\n";
    }
    if (auto s = r.find("statistics"); s != r.end()) {
        out << "  statistics: minimum " << s->value("minimum", 0.0) << ", maximum "
            << s->value("maximum", 0.0) << ", mean " << s->value("mean", 0.0) << ", standard deviation "
            << s->value("standardDeviation", 0.0) << "\n";
    } else {
        out << "  statistics: not computed\n";
    }
    for (const auto& label : r.value("labels", json::array()))
        if (label.is_string()) out << "  label: " << label.get<std::string>() << "\n";
}

// The reason the thread's error information gives, or `fallback`.
std::string ErrorInfoText(const std::string& fallback) {
    // GetErrorInfo takes the error object off the thread, so the text can be fetched once, and
    // only before another call sets its own.
    ComPtr<IErrorInfo> info;
    BString text;
    if (GetErrorInfo(0, info.Put()) == S_OK && info && SUCCEEDED(info->GetDescription(&text)) &&
        !text.IsEmpty())
        return text.Utf8();
    return fallback;
}

// The renderer a new layer over a numeric grid gets: a minimum-maximum stretch over the default ramp, with
// the statistics of the slice shown.
HRESULT DefaultStretch(IUnknown* layer) {
    auto definition = ComPtr<IRasterLayerDefinitionCarto>::QueryFrom(layer);
    auto carto = ComPtr<IRasterLayerCarto>::QueryFrom(layer);
    if (!definition || !carto) return E_NOINTERFACE;
    ComPtr<IRaster> raster;
    HRESULT hr = carto->GetRaster(raster.Put());
    if (FAILED(hr)) return hr;
    auto stretch = ComPtr<StretchRenderer>::Attach(new StretchRenderer);
    // Raster, settings and ramp go in before Update, which works from them. The renderer reaches
    // the layer only after Update has succeeded, so a failure leaves the layer as it was made.
    stretch->PutRaster(raster.Get());
    stretch->PutSettingA(StretchMinimumMaximum);
    stretch->PutSettingC(VARIANT_TRUE);
    // If the catalogue lacks the ramp, the renderer goes on with whatever ramp it has by itself.
    if (ComPtr<IColorRamp> ramp = ColorRampCatalog::MakeRamp(u"Spectrum-Full Bright"))
        stretch->PutColorRamp(ramp.Get());
    hr = stretch->Update();
    if (FAILED(hr)) return hr;
    return definition->PutRenderer(static_cast<IRasterRendererOut*>(stretch.Get()));
}

// A joined layer: its join, fields and first rows as the features library reads them.
HRESULT ShowJoined(const json& record, const json& join, long rows, std::string* text, std::string* error) {
    ComPtr<IJoinedTableReader> reader;
    HRESULT hr = AfCreateInstance(CLSID_JoinedTableReader, reader.Put());
    if (FAILED(hr)) return Reported(hr, "joined layers cannot be read here", error);
    BString described;
    // Rows are capped at 1000000 before the cast, because long can be wider than LONG: 5000000000
    // would otherwise be cut to an unrelated number. described has two uses, the description on
    // success and the reason on failure.
    hr = reader->Describe(TextEncoding::Utf8ToUtf16(join.dump()).c_str(),
                          static_cast<LONG>(std::min<long>(rows, 1000000)), &described);
    if (FAILED(hr)) return Reported(hr, described.Utf8(), error);
    *text = "layer: " + Text(record, "name") + "\nkind: " + Text(record, "kind") + "\n" + described.Utf8();
    return S_OK;
}

}  // namespace

HRESULT MapDocumentCommands::AddMultidimensionalLayer(const std::string& mapPath, std::u16string_view name,
                                                      const std::string& file, const std::string& variable,
                                                      bool overwrite, std::string* error) {
    try {
        ComPtr<IRasterSourceOpener> opener;
        HRESULT hr = AfCreateInstance(CLSID_MultidimensionalRasterOpener, opener.Put());
        if (FAILED(hr)) return Reported(hr, "multidimensional rasters cannot be read here (no GDAL)", error);
        // The record has the shape of a stored data connection, with no dimension fixed, and goes
        // to the opener as JSON text.
        const json record = {
            {"workspaceFactory", TextEncoding::Utf16ToUtf8(kMultidimensionalWorkspaceFactory)},
            {"workspace", file},
            {"variable", variable},
            {"dimensions", json::array()}};
        ComPtr<IDataset> dataset;
        hr = opener->OpenFromRecord(TextEncoding::Utf8ToUtf16(record.dump()).c_str(), dataset.Put());
        // Success without a dataset counts as a failure too and is reported as E_FAIL, since
        // passing hr on would look like success.
        if (FAILED(hr) || !dataset)
            return Reported(FAILED(hr) ? hr : E_FAIL, ErrorInfoText("\"" + file + "\" cannot be read"),
                            error);
        ComPtr<ICartoDataConnection> connection;
        hr = CartoDataConnection::FromDataset(dataset.Get(), connection.Put());
        ComPtr<IUnknown> layer;
        // Each step runs only if the one before it succeeded, so the single check below reports
        // whichever failed first. The name is copied because a string_view need not end in a null
        // character, which c_str() guarantees.
        if (SUCCEEDED(hr))
            hr = RasterLayer::Make(std::u16string(name).c_str(), connection.Get(), nullptr, layer.Put());
        if (SUCCEEDED(hr)) hr = DefaultStretch(layer.Get());
        if (FAILED(hr))
            return Reported(hr, ErrorInfoText("the layer over \"" + file + "\" cannot be made"), error);
        // The layer is complete before the lock is taken, so a slow raster does not hold up other
        // processes.
        return KeepOutputLayers(mapPath, {layer.Get()}, overwrite, error);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return E_FAIL;
    }
}

HRESULT MapDocumentCommands::KeepOutputLayer(const std::string& mapPath, IUnknown* output,
                                             std::string* error) {
    if (output == nullptr) return E_POINTER;
    // An output kept this way replaces a layer of the same name without asking.
    return KeepOutputLayers(mapPath, {output}, true, error);
}

// Adds the layers held by the outputs, and by the objects in changed, to the map document as one
// change: nothing is saved unless all of them can be added. overwrite rules only over outputs;
// layers from changed replace their namesakes in any case.
HRESULT MapDocumentCommands::KeepOutputLayers(const std::string& mapPath,
                                              const std::vector<IUnknown*>& outputs, bool overwrite,
                                              std::string* error, const std::vector<IUnknown*>& changed) {
    try {
        // The two vectors run side by side: replaces[i] tells whether layers[i] may take the place
        // of a layer of its name.
        std::vector<ComPtr<IUnknown>> layers;
        std::vector<bool> replaces;
        for (IUnknown* output : outputs) {
            if (ComPtr<IUnknown> layer = LayerOf(output)) {
                layers.push_back(std::move(layer));
                replaces.push_back(overwrite);
            }
        }
        for (IUnknown* output : changed) {
            if (ComPtr<IUnknown> layer = LayerOf(output)) {
                layers.push_back(std::move(layer));
                replaces.push_back(true);
            }
        }
        // With nothing to keep, the document is neither locked nor loaded.
        if (layers.empty()) return S_FALSE;
        FileLock lock;
        std::string reason;
        // The lock has to be held before the load. If two processes both loaded a map of 3 layers
        // and each added one, the second save would drop the first one's layer and leave 4 instead
        // of 5. It is released when lock goes out of scope, after the save.
        if (!lock.Acquire(mapPath, &reason)) return Reported(E_FAIL, reason, error);
        auto map = NewContainer();
        HRESULT hr = LoadInto(map.Get(), mapPath, error);
        if (FAILED(hr)) return hr;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const ComPtr<IUnknown>& layer = layers[i];
            // A refusal leaves before Save, so layers already added in this loop go no further
            // than the container in memory.
            if (!replaces[i] && IsKept(map.Get(), layer.Get()))
                return Reported(E_ACCESSDENIED,
                                "the map document \"" + mapPath + "\" already keeps a layer \"" +
                                    String816Helper::convert(NameOf(layer.Get())) +
                                    "\" (--overwrite replaces it)",
                                error);
            hr = map->AddDefinition(layer.Get());
            if (FAILED(hr)) return Reported(hr, "the layer has no name", error);
        }
        hr = map->Save(String816(mapPath).c_str());
        if (FAILED(hr) && error) {
            BString text;
            map->GetLastErrorText(&text);
            *error = text.Utf8();
        }
        return hr;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return E_FAIL;
    }
}

HRESULT MapDocumentCommands::ShowLayer(const std::string& mapPath, std::u16string_view name, bool asJson,
                                       std::string* text, std::string* error) {
    // Uses kShownRows as the number of rows for a caller that gives none.
    return ShowLayer(mapPath, name, asJson, kShownRows, text, error);
}

HRESULT MapDocumentCommands::ShowLayer(const std::string& mapPath, std::u16string_view name, bool asJson,
                                       long rows, std::string* text, std::string* error) {
    if (text == nullptr) return E_POINTER;
    text->clear();
    try {
        auto map = NewContainer();
        HRESULT hr = LoadInto(map.Get(), mapPath, error);
        if (FAILED(hr)) return hr;
        ComPtr<IUnknown> layer;
        map->GetLayerByName(std::u16string(name).c_str(), layer.Put());
        // The lookup is judged by the pointer. A missing layer gives S_FALSE, which is a success
        // code, so callers have to test for it and not only for FAILED; *error then names the
        // layer sought.
        if (!layer) {
            if (error)
                *error = "the map document \"" + mapPath + "\" has no layer \"" +
                         String816Helper::convert(name) + "\"";
            return S_FALSE;
        }
        json record;
        // Both forms of output come from a record written anew from the loaded layer, so they show
        // the layer as it was understood and not the text of the file.
        hr = LayerJson::Write(layer.Get(), &record, error);
        if (FAILED(hr)) return hr;
        if (asJson) {
            *text = record.dump(2) + "\n";
            return S_OK;
        }
        // Table and joined layers go to describers that take the number of rows; after these two
        // tests the record is a raster layer's, and rows plays no part.
        if (TableLayerJson::IsTableKind(record))
            return TableLayerShow::Describe(layer.Get(), record, rows, text, error);
        if (auto join = record.find("join"); join != record.end())
            return ShowJoined(record, *join, rows, text, error);
        std::ostringstream out;
        out << "layer: " << Text(record, "name") << "\n";
        out << "kind: " << Text(record, "kind") << "\n";
        ShowConnection(record.value("dataConnection", json::object()), out);
        if (auto r = record.find("renderer"); r != record.end())
            ShowRenderer(*r, out);
        else
            out << "renderer: (none)\n";
        *text = out.str();
        return S_OK;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return E_FAIL;
    }
}

HRESULT MapDocumentCommands::DrawLayer(const std::string& mapPath, std::u16string_view name,
                                       LayerPicture* picture, std::string* error) {
    if (picture == nullptr) return E_POINTER;
    try {
        auto map = NewContainer();
        HRESULT hr = LoadInto(map.Get(), mapPath, error);
        if (FAILED(hr)) return hr;
        ComPtr<IUnknown> layer;
        map->GetLayerByName(std::u16string(name).c_str(), layer.Put());
        // *picture is left as the caller passed it, so S_FALSE must not be taken for a drawn
        // picture.
        if (!layer) {
            if (error)
                *error = "the map document \"" + mapPath + "\" has no layer \"" +
                         String816Helper::convert(name) + "\"";
            return S_FALSE;
        }
        return LayerPicture::Draw(layer.Get(), picture, error);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return E_FAIL;
    }
}

HRESULT MapDocumentCommands::OpenLayerValue(const std::string& mapPath, std::u16string_view name,
                                            IGPValue** value, std::string* error) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    try {
        auto map = NewContainer();
        HRESULT hr = LoadInto(map.Get(), mapPath, error);
        if (FAILED(hr)) return hr;
        ComPtr<IUnknown> layer;
        map->GetLayerByName(std::u16string(name).c_str(), layer.Put());
        // S_FALSE comes from two places: here, without a text, when the map has no such layer, and
        // from MakeLayerValue when the layer is of a kind it has no value for.
        if (!layer) return S_FALSE;
        ComPtr<IGPLayerFactory> factory;
        hr = AfCreateInstance(CLSID_GPLayerFactory, factory.Put());
        if (FAILED(hr)) return hr;
        return factory->MakeLayerValue(layer.Get(), value);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return E_FAIL;
    }
}

HRESULT MapDocumentCommands::ListLayers(const std::string& mapPath, std::vector<std::u16string>* names,
                                        std::string* error) {
    if (names == nullptr) return E_POINTER;
    names->clear();
    try {
        auto map = NewContainer();
        HRESULT hr = LoadInto(map.Get(), mapPath, error);
        if (FAILED(hr)) return hr;
        LONG count = 0;
        map->GetLayerCount(&count);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IUnknown> layer;
            // A layer that cannot be fetched or has no definition still adds an empty name, so
            // that names[i] belongs to the layer at index i.
            auto definition = SUCCEEDED(map->GetLayer(i, layer.Put()))
                                  ? ComPtr<ICartoDefinition>::QueryFrom(layer)
                                  : ComPtr<ICartoDefinition>();
            BString layerName;
            if (definition) definition->GetName(&layerName);
            names->push_back(layerName.Str());
        }
        return S_OK;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return E_FAIL;
    }
}

HRESULT MapDocumentCommands::AddLayerNamesToEnvironment(const std::string& mapPath, IUnknown* environment,
                                                        std::string* error) {
    // The environment is asked first, so the map is not read for one that takes no names.
    // ListLayers gathers the whole list before the first AddName, so a map that cannot be loaded
    // adds none.
    auto names = ComPtr<IGPEnvironmentNames>::QueryFrom(environment);
    if (!names) return S_FALSE;
    std::vector<std::u16string> layers;
    HRESULT hr = ListLayers(mapPath, &layers, error);
    if (FAILED(hr)) return hr;
    for (const auto& name : layers) names->AddName(name.c_str());
    return S_OK;
}
