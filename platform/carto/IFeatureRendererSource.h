#pragma once
// The renderer a feature layer is drawn with: a class-breaks or a unique-value renderer, or none (the make
// tools give none; a map document may give one).

#include "platform/carto/ClassificationIds.h"
#include "platform/com/IUnknown.h"

struct IFeatureRendererSource : IUnknown {
    static constexpr const IID& iid = IID_IFeatureRendererSource;
    using base_interface = IUnknown;
    // S_FALSE and null when the layer has none.
    virtual HRESULT GetRenderer(IUnknown** renderer) = 0;
    // An object answering IClassBreaksRenderer or IUniqueValueRenderer, or null for none; E_INVALIDARG for
    // another object.
    virtual HRESULT PutRenderer(IUnknown* renderer) = 0;

  protected:
    ~IFeatureRendererSource() = default;
};
