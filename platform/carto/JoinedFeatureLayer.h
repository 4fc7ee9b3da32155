#pragma once
// A layer of a feature class joined to a table (made by the host tool "AddJoin"): its name, the join, and
// the flag its host keeps. The data are read through the features library's joined-table reader.

#include "platform/carto/ILayer.h"
#include "platform/com/ComObject.h"
#include "platform/gp/IJoinedLayer.h"

class JoinedFeatureLayer final
    : public ComObject<JoinedFeatureLayer, ILayerDataPart, ICartoDefinition, IJoinedLayerDefinition> {
  public:
    // The kind the map document records.
    static constexpr const char16_t* kKind = u"joined feature";

    // A layer from the record a map document keeps, without reading the data.
    static HRESULT Restore(const OLECHAR* name, const OLECHAR* join, LONG flag, IUnknown** layer);

    // ILayerDataPart
    HRESULT GetDefinition(IUnknown** definition) override;
    HRESULT GetLayerFlag(LONG* flag) override;
    HRESULT PutLayerFlag(LONG flag) override;
    // ICartoDefinition
    HRESULT GetName(BSTR* name) override;
    HRESULT PutName(const OLECHAR* name) override;
    HRESULT GetKind(BSTR* kind) override;
    // IJoinedLayerDefinition
    HRESULT Define(const OLECHAR* name, const OLECHAR* featureClass, const OLECHAR* featureKey,
                   const OLECHAR* table, const OLECHAR* tableKey, VARIANT_BOOL keepAll,
                   BSTR* problem) override;
    HRESULT GetDefinitionText(BSTR* text) override;

  private:
    std::u16string name_;
    std::u16string join_;
    LONG flag_ = 0;
};
