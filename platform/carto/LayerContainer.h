#pragma once
// The layers of a map by name, kept in a map document file (JSON):
//   {"format": "ncgp-map", "version": 1, "layers": [<layer>, ...]}
// with each layer as LayerJson writes it.

#include <string>
#include <vector>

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
    };
    // The position of the layer of that name, or -1.
    long Find(std::u16string_view name) const;
    HRESULT Failed(HRESULT hr, std::string text);

    std::vector<Entry> layers_;
    std::string lastError_;
};
