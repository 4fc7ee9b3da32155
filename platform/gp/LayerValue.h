#pragma once
// The value of a layer (layer, raster layer, feature layer): its text is the layer's name. It holds what the
// map keeps of the layer: the inner (data source) value, data connection, definition, two texts, a flag and
// the layer object itself once made.

#include "platform/gp/PathValueBase.h"

class LayerValue final : public PathValueBase<LayerValue, IGPValueHolder, IGPLayerOutputValue> {
  public:
    explicit LayerValue(GPKind kind) : PathValueBase(kind) {}

    // IGPValueHolder
    HRESULT GetInnerValue(IGPValue** value) override;
    HRESULT PutInnerValue(IGPValue* value) override;
    HRESULT SetText(const OLECHAR* text) override;
    HRESULT PutTextA(const OLECHAR* text) override;
    HRESULT PutTextB(const OLECHAR* text) override;
    HRESULT PutDataConnection(IUnknown* connection) override;
    HRESULT GetDataConnection(IUnknown** connection) override;
    HRESULT PutDefinition(IUnknown* definition) override;
    HRESULT GetDefinition(IUnknown** definition) override;
    // IGPLayerOutputValue
    HRESULT GetTextA(BSTR* text) override;
    HRESULT GetTextB(BSTR* text) override;
    HRESULT PutFlag(LONG flag) override;
    HRESULT GetFlag(LONG* flag) override;
    HRESULT PutDataElement(IUnknown* element) override;
    HRESULT GetDataElement(IUnknown** element) override;
    HRESULT PutLayer(IUnknown* layer) override;
    HRESULT GetLayer(IUnknown** layer) override;

  protected:
    bool HasContent() const override;
    void Clear() override;
    LayerValue* Copy() const override;

  private:
    ComPtr<IGPValue> inner_;
    ComPtr<IUnknown> connection_, definition_, element_, layer_;
    std::u16string textA_, textB_;
    LONG flag_ = 0;
};
