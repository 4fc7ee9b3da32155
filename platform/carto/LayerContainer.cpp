#include "platform/carto/LayerContainer.h"

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/carto/ILayer.h"
#include "platform/carto/LayerJson.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"
#include "platform/runtime/String816.h"

static HostClassRegistration registration(CLSID_LayerContainer, &CreateHostObject<LayerContainer>);

namespace {

constexpr const char* kFormat = "ncgp-map";
constexpr int kVersion = 1;

std::u16string NameOf(IUnknown* definition) {
    auto carto = ComPtr<ICartoDefinition>::QueryFrom(definition);
    BString name;
    if (carto) carto->GetName(&name);
    return name.Str();
}

// Writes text to path through a new file beside it, flushed to disk before it replaces the old one.
bool WriteAtomically(const std::filesystem::path& path, const std::string& text, std::string* error) {
    const std::filesystem::path temporary = path.string() + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            *error = "cannot write \"" + temporary.string() + "\"";
            return false;
        }
        out << text;
        out.flush();
        if (!out) {
            *error = "cannot write \"" + temporary.string() + "\"";
            out.close();
            std::filesystem::remove(temporary);
            return false;
        }
    }
    if (FILE* f = std::fopen(temporary.c_str(), "rb")) {
        ::fsync(::fileno(f));
        std::fclose(f);
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        *error = "cannot replace \"" + path.string() + "\": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace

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
        const long at = Find(name);
        Entry entry{std::move(name), ComPtr<IUnknown>(definition)};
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
    if (index < 0 || static_cast<std::size_t>(index) >= layers_.size()) return E_INVALIDARG;
    return layers_[index].layer.CopyTo(layer);
}

HRESULT LayerContainer::RemoveLayer(const OLECHAR* name) {
    const long at = Find(name ? name : u"");
    if (at < 0) return S_FALSE;
    layers_.erase(layers_.begin() + at);
    return S_OK;
}

HRESULT LayerContainer::Load(const OLECHAR* path) {
    if (path == nullptr) return E_POINTER;
    lastError_.clear();
    try {
        const std::filesystem::path file(String816Helper::convert(path));
        if (!std::filesystem::exists(file)) {
            layers_.clear();
            return S_FALSE;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) return Failed(E_ACCESSDENIED, "cannot read the map document \"" + file.string() + "\"");
        std::stringstream text;
        text << in.rdbuf();
        const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
        if (document.is_discarded() || !document.is_object() ||
            document.value("format", std::string()) != kFormat)
            return Failed(E_INVALIDARG, "\"" + file.string() + "\" is not a map document");
        if (document.value("version", 0) != kVersion)
            return Failed(E_INVALIDARG, "\"" + file.string() + "\" is a map document of another version");
        std::vector<Entry> loaded;
        for (const auto& record : document.value("layers", nlohmann::json::array())) {
            ComPtr<IUnknown> layer;
            std::string reason;
            HRESULT hr = LayerJson::Read(record, layer.Put(), &reason);
            if (FAILED(hr)) return Failed(hr, "\"" + file.string() + "\": " + reason);
            loaded.push_back({NameOf(layer.Get()), layer});
        }
        layers_ = std::move(loaded);
        return S_OK;
    } catch (const std::exception& e) {
        return Failed(E_FAIL, std::string("the map document cannot be read: ") + e.what());
    }
}

HRESULT LayerContainer::Save(const OLECHAR* path) {
    if (path == nullptr) return E_POINTER;
    lastError_.clear();
    try {
        nlohmann::json layers = nlohmann::json::array();
        for (const auto& entry : layers_) {
            nlohmann::json record;
            std::string reason;
            HRESULT hr = LayerJson::Write(entry.layer.Get(), &record, &reason);
            if (FAILED(hr)) return Failed(hr, reason);
            layers.push_back(std::move(record));
        }
        const nlohmann::json document = {{"format", kFormat}, {"version", kVersion}, {"layers", layers}};
        std::string reason;
        if (!WriteAtomically(String816Helper::convert(path), document.dump(2) + "\n", &reason))
            return Failed(E_FAIL, reason);
        return S_OK;
    } catch (const std::exception& e) {
        return Failed(E_FAIL, std::string("the map document cannot be written: ") + e.what());
    }
}

HRESULT LayerContainer::GetLastErrorText(BSTR* text) {
    return String(lastError_).CopyTo(text);
}
