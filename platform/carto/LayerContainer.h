#pragma once
// The layers of a map by name, kept in a map document file (JSON):
//   {"format": "ncgp-map", "version": 1, "layers": [<layer>, ...]}
// with each layer as LayerJson writes it. Members of the document and of its layer records that this system
// does not know are written back as they were read. Only a regular file of at most kMaxDocumentBytes is read;
// saving replaces the file through a ReplacingFileWriter. Neither locks: MapDocumentCommands serialises the
// changes of several processes.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/carto/ILayerContainer.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class LayerContainer final : public ComObject<LayerContainer, ILayerContainer, IMapDocument> {
  public:
    HRESULT AddDefinition(IUnknown* definition) override;
    HRESULT GetLayerByName(const OLECHAR* name, IUnknown** layer) override;
    HRESULT GetDefinitionByName(const OLECHAR* name, IUnknown** definition) override;
    HRESULT GetLayerCount(LONG* count) override;
    HRESULT GetLayer(LONG index, IUnknown** layer) override;
    HRESULT RemoveLayer(const OLECHAR* name) override;

    HRESULT Load(const OLECHAR* path) override;
    HRESULT Save(const OLECHAR* path) override;
    HRESULT GetLastErrorText(BSTR* text) override;

  private:
    struct Entry {
        std::u16string name;
        ComPtr<IUnknown> layer;
        nlohmann::json record;  // as read from the document; null for a layer added since
    };
    // The position of the layer of that name, or -1.
    long Find(std::u16string_view name) const;
    HRESULT Failed(HRESULT hr, std::string text);
    HRESULT ReadLayers(const nlohmann::json& document, const std::string& file);
    HRESULT RecordOf(const Entry& entry, nlohmann::json* record);

    std::vector<Entry> layers_;
    nlohmann::json document_ = nlohmann::json::object();  // the document read, for its other members
    std::string lastError_;
};
