#pragma once
// The layer container: the layers of a map by name, and the map document file that keeps them between runs.

#include "platform/carto/CartoIds.h"
#include "platform/com/IUnknown.h"

struct ILayerContainer : IUnknown {
    static constexpr const IID& iid = IID_ILayerContainer;
    using base_interface = IUnknown;
    // Adds the layer whose definition this is (an object answering ICartoDefinition), replacing a layer of
    // the same name (names compared without regard to case) in its place. E_INVALIDARG for an unnamed
    // definition.
    virtual HRESULT AddDefinition(IUnknown* definition) = 0;
    // The layer of that name; S_FALSE and null when there is none.
    virtual HRESULT GetLayerByName(const OLECHAR* name, IUnknown** layer) = 0;
    // The cartographic definition of the layer of that name; S_FALSE and null when there is none.
    virtual HRESULT GetDefinitionByName(const OLECHAR* name, IUnknown** definition) = 0;
    virtual HRESULT GetLayerCount(LONG* count) = 0;
    // In the order the layers were first added; E_INVALIDARG outside the list.
    virtual HRESULT GetLayer(LONG index, IUnknown** layer) = 0;
    // S_FALSE when there is no layer of that name.
    virtual HRESULT RemoveLayer(const OLECHAR* name) = 0;

  protected:
    ~ILayerContainer() = default;
};

struct IMapDocument : IUnknown {
    static constexpr const IID& iid = IID_IMapDocument;
    using base_interface = IUnknown;
    // Replaces the layers with those of the file (UTF-8 path). A missing file gives an empty map and S_FALSE;
    // a file that is not a map document gives E_INVALIDARG and leaves the layers as they were.
    virtual HRESULT Load(const OLECHAR* path) = 0;
    // Writes the layers to the file, atomically: a new file beside it renamed over the old one, so that a
    // failed save leaves the old file whole.
    virtual HRESULT Save(const OLECHAR* path) = 0;
    // The reason of the last failed Load or Save; empty when the last one succeeded.
    virtual HRESULT GetLastErrorText(BSTR* text) = 0;

  protected:
    ~IMapDocument() = default;
};
