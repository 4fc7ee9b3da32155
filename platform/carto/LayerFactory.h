#pragma once
// The map layer library's side of the framework's layer hook (CLSID_GPLayerFactory).

#include "platform/com/ComObject.h"
#include "platform/gp/IGPLayerFactory.h"

class LayerFactory final : public ComObject<LayerFactory, IGPLayerFactory> {
  public:
    HRESULT CreateLayer(IDataset* dataset, LONG kind, const OLECHAR* name, LONG reserved,
                        IUnknown** layer) override;
    HRESULT MakeLayerValue(IUnknown* layer, IGPValue** value) override;
};
