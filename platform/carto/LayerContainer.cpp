/*
 * Holds a map's layers as an ordered list of entries, each pairing a name and a layer object with
 * the JSON record it was loaded from, and moves that list to and from a file. Load parses the
 * file, and ReadLayers builds the new list aside before swapping it in. Save lays each layer's
 * present state over its old record, and the whole over the document last loaded, so that members
 * unknown here survive a round trip. Both leave the reason of a failure in lastError_.
 */
#include "platform/carto/LayerContainer.h"

#include <cerrno>

#include "platform/carto/ILayer.h"
#include "platform/carto/LayerJson.h"
#include "platform/com/RegularFileText.h"
#include "platform/com/ReplacingFileWriter.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"
#include "platform/runtime/String816.h"

static HostClassRegistration registration(CLSID_LayerContainer, &CreateHostObject<LayerContainer>);

namespace {

// Save writes both values and ReadLayers demands an exact match, so raising kVersion makes
// documents already saved unreadable.
constexpr const char* kFormat = "ncgp-map";
constexpr int kVersion = 1;

// Empty also for an object that does not answer ICartoDefinition, which AddDefinition then refuses
// like an unnamed one.
std::u16string NameOf(IUnknown* definition) {
    auto carto = ComPtr<ICartoDefinition>::QueryFrom(definition);
    BString name;
    if (carto) carto->GetName(&name);
    return name.Str();
}

}  // namespace

// Compares with the name copied into the entry when it was added or loaded; a later PutName on the
// definition does not change it. "dem" finds "DEM", and the first match wins.
long LayerContainer::Find(std::u16string_view name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (String::CompareNoCase(layers_[i].name, name) == 0) return static_cast<long>(i);
    return -1;
}

HRESULT LayerContainer::Failed(HRESULT hr, std::string text) {
    lastError_ = std::move(text);
    return hr;
}

HRESULT LayerContainer::AddDefinition(IUnknown* definition) {
    if (definition == nullptr) return E_POINTER;
    try {
        std::u16string name = NameOf(definition);
        if (name.empty()) return E_INVALIDARG;
        // Must come before the next line, which moves the name away.
        const long at = Find(name);
        // The null record means that Save writes this layer from its own state alone, even when it
        // replaces a loaded one.
        Entry entry{std::move(name), ComPtr<IUnknown>(definition), nlohmann::json()};
        if (at >= 0)
            layers_[at] = std::move(entry);
        else
            layers_.push_back(std::move(entry));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT LayerContainer::GetLayerByName(const OLECHAR* name, IUnknown** layer) {
    if (layer == nullptr) return E_POINTER;
    *layer = nullptr;
    const long at = Find(name ? name : u"");
    if (at < 0) return S_FALSE;
    return layers_[at].layer.CopyTo(layer);
}

HRESULT LayerContainer::GetDefinitionByName(const OLECHAR* name, IUnknown** definition) {
    if (definition == nullptr) return E_POINTER;
    *definition = nullptr;
    const long at = Find(name ? name : u"");
    if (at < 0) return S_FALSE;
    // A layer without a data part is taken to be its own definition.
    if (auto part = ComPtr<ILayerDataPart>::QueryFrom(layers_[at].layer))
        return part->GetDefinition(definition);
    return layers_[at].layer.CopyTo(definition);
}

HRESULT LayerContainer::GetLayerCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(layers_.size());
    return S_OK;
}

HRESULT LayerContainer::GetLayer(LONG index, IUnknown** layer) {
    if (layer == nullptr) return E_POINTER;
    *layer = nullptr;
    // The sign is tested before the cast, which would turn -1 into a huge index; with three
    // layers, 0 to 2 pass.
    if (index < 0 || static_cast<std::size_t>(index) >= layers_.size()) return E_INVALIDARG;
    return layers_[index].layer.CopyTo(layer);
}

HRESULT LayerContainer::RemoveLayer(const OLECHAR* name) {
    const long at = Find(name ? name : u"");
    if (at < 0) return S_FALSE;
    // Later layers move down one position: after removing index 1 of three, the former index 2
    // answers to GetLayer(1).
    layers_.erase(layers_.begin() + at);
    return S_OK;
}

HRESULT LayerContainer::ReadLayers(const nlohmann::json& document, const std::string& file) {
    // The type test comes first because value() throws on anything but an object.
    if (!document.is_object() || document.value("format", std::string()) != kFormat)
        return Failed(E_INVALIDARG, "\"" + file + "\" is not a map document");
    // A missing version reads as 0 and is refused too.
    if (document.value("version", 0) != kVersion)
        return Failed(E_INVALIDARG, "\"" + file + "\" is a map document of another version");
    std::vector<Entry> loaded;
    for (const auto& record : document.value("layers", nlohmann::json::array())) {
        ComPtr<IUnknown> layer;
        std::string reason;
        HRESULT hr = LayerJson::Read(record, layer.Put(), &reason);
        // Returning here leaves layers_ and document_ untouched, so one bad record rejects the
        // whole file.
        if (FAILED(hr)) return Failed(hr, "\"" + file + "\": " + reason);
        loaded.push_back({NameOf(layer.Get()), layer, record});
    }
    layers_ = std::move(loaded);
    document_ = document;
    return S_OK;
}

HRESULT LayerContainer::Load(const OLECHAR* path) {
    if (path == nullptr) return E_POINTER;
    lastError_.clear();
    try {
        const std::string file = String816Helper::convert(path);
        std::string text, problem;
        const int error = ReadRegularFile(file, kMaxDocumentBytes, &text, &problem);
        if (error == ENOENT) {
            // The kept document goes as well, or the next Save would carry members of the earlier
            // file into the new one.
            layers_.clear();
            document_ = nlohmann::json::object();
            return S_FALSE;
        }
        if (error != 0)
            return Failed(error == EACCES ? E_ACCESSDENIED : E_FAIL,
                          "cannot read the map document \"" + file + "\": " + problem);
        // The false turns parse exceptions off; malformed text comes back as a discarded value
        // instead.
        const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        if (document.is_discarded()) return Failed(E_INVALIDARG, "\"" + file + "\" is not a map document");
        return ReadLayers(document, file);
    } catch (const std::exception& e) {
        // A member of the wrong type ends here: a "version" given as text makes value() throw,
        // which yields E_FAIL.
        return Failed(E_FAIL, std::string("the map document cannot be read: ") + e.what());
    }
}

// The layer's record: what it says now over the record it was read from, whose other members stay.
HRESULT LayerContainer::RecordOf(const Entry& entry, nlohmann::json* record) {
    nlohmann::json written;
    std::string reason;
    const HRESULT hr = LayerJson::Write(entry.layer.Get(), &written, &reason);
    if (FAILED(hr)) return Failed(hr, reason);
    *record = entry.record.is_object() ? entry.record : nlohmann::json::object();
    // Members merge one by one: {"a":1,"b":2} patched with {"b":3} gives {"a":1,"b":3}. Arrays are
    // replaced whole, and a null in the patch removes the member.
    record->merge_patch(written);
    return S_OK;
}

HRESULT LayerContainer::Save(const OLECHAR* path) {
    if (path == nullptr) return E_POINTER;
    lastError_.clear();
    try {
        nlohmann::json layers = nlohmann::json::array();
        for (const auto& entry : layers_) {
            nlohmann::json record;
            const HRESULT hr = RecordOf(entry, &record);
            // No file has been touched yet, so a layer that cannot be written leaves the old
            // document in place; RecordOf has already stored the reason.
            if (FAILED(hr)) return hr;
            layers.push_back(std::move(record));
        }
        nlohmann::json document = document_.is_object() ? document_ : nlohmann::json::object();
        // These three are set last so that they win over the values kept from the loaded document.
        document["format"] = kFormat;
        document["version"] = kVersion;
        document["layers"] = std::move(layers);
        ReplacingFileWriter file;
        if (!file.Replace(String816Helper::convert(path), document.dump(2) + "\n"))
            return Failed(E_FAIL, file.Error());
        return S_OK;
    } catch (const std::exception& e) {
        // dump() throws on a string that is not valid UTF-8, and does so before Replace is
        // entered.
        return Failed(E_FAIL, std::string("the map document cannot be written: ") + e.what());
    }
}

// Only Load and Save clear or set this text, so calls to the other methods in between do not
// disturb it.
HRESULT LayerContainer::GetLastErrorText(BSTR* text) {
    return String(lastError_).CopyTo(text);
}
