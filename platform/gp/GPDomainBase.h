#pragma once
// Common body of the domains: membership as a message, a description, and cloning.

#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GPMessage.h"
#include "platform/gp/GPText.h"
#include "platform/gp/IClone.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPValue.h"
#include "platform/runtime/BString.h"

template <class Derived, class... Extra>
class GPDomainBase : public ComObject<Derived, IGPDomain, IClone, Extra...> {
  public:
    HRESULT MemberOf(IGPValue* value, IGPMessage** message) override {
        if (message == nullptr) return E_POINTER;
        *message = nullptr;
        try {
            std::u16string problem;
            const bool member = IsEmptyValue(value) || Admits(value, &problem);
            *message = GPMessage::Make(member ? 0 : 100, 0, member ? u"" : problem).Detach();
            return S_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT GetDescription(BSTR* text) override {
        try {
            return GPText::CopyOut(Description(), text);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT Clone(IClone** copy) override {
        if (copy == nullptr) return E_POINTER;
        *copy = nullptr;
        try {
            *copy = static_cast<IClone*>(Copy());
            return S_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) override {
        if (equal == nullptr) return E_POINTER;
        auto domain = ComPtr<IGPDomain>::QueryFrom(other);
        BString text;
        *equal = domain && SUCCEEDED(domain->GetDescription(&text)) &&
                         text.View() == std::u16string_view(Description())
                     ? VARIANT_TRUE
                     : VARIANT_FALSE;
        return S_OK;
    }

  protected:
    virtual bool Admits(IGPValue* value, std::u16string* problem) const = 0;
    virtual std::u16string Description() const = 0;
    virtual Derived* Copy() const = 0;

    static bool IsEmptyValue(IGPValue* value) {
        VARIANT_BOOL empty = VARIANT_TRUE;
        return value == nullptr || FAILED(value->IsEmpty(&empty)) || empty == VARIANT_TRUE;
    }
    static std::u16string TextOf(IGPValue* value) {
        BString text;
        if (value) value->GetAsText(&text);
        return text.Str();
    }
    static std::u16string TypeNameOf(IGPValue* value) {
        ComPtr<IGPDataType> type;
        BString name;
        if (value && SUCCEEDED(value->GetDataType(type.Put())) && type) type->GetName(&name);
        return name.Str();
    }
};
