/*
 * Turns text into typed values and checks values against a type, leaving the specifics to a few
 * protected virtual methods. CreateValue goes through ParseValue, which calls ValueFromText, which
 * in turn makes an empty value and lets that value read the text itself. A derived type must
 * supply a name, an empty value and an acceptance test, and may replace the text step, as a
 * composite of several types does. The public methods that build values or messages turn
 * exceptions into E_OUTOFMEMORY, so that none crosses the interface.
 */
#pragma once
// Common body of the data types: names, values from text (with the reason when a text does not fit) and the
// check that a value is of the type.

#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GPMessage.h"
#include "platform/gp/GPText.h"
#include "platform/gp/IClone.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPValue.h"
#include "platform/runtime/BString.h"

// Derived is the concrete class, handed on to ComObject; Extra lists further interfaces it
// answers, such as ICompositeDataType.
template <class Derived, class... Extra>
class GPDataTypeBase : public ComObject<Derived, IGPDataType, IClone, Extra...> {
  public:
    HRESULT GetName(BSTR* name) override { return GPText::CopyOut(Name(), name); }
    HRESULT GetDisplayName(BSTR* name) override {
        try {
            return GPText::CopyOut(DisplayName(), name);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT CreateValue(const OLECHAR* text, IGPValue** value) override {
        BString error;
        return ParseValue(text, value, &error);
    }
    // The error pointer may be null. On failure the value stays null and the error gets the
    // reason, or a general sentence naming the type when the text step gave none.
    HRESULT ParseValue(const OLECHAR* text, IGPValue** value, BSTR* error) override {
        if (value == nullptr) return E_POINTER;
        *value = nullptr;
        if (error) *error = nullptr;
        try {
            // Owns the value until Detach passes its reference to the caller, so an early return
            // or an exception releases it.
            ComPtr<IGPValue> created;
            std::u16string problem;
            HRESULT hr = ValueFromText(GPText::View(text), &created, &problem);
            if (FAILED(hr)) {
                if (error)
                    GPText::CopyOut(problem.empty() ? u"The text does not fit type " + Name() : problem,
                                    error);
                return hr;
            }
            *value = created.Detach();
            return S_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT CreateEmptyValue(IGPValue** value) override {
        if (value == nullptr) return E_POINTER;
        *value = nullptr;
        try {
            return MakeEmptyValue(value);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    // The verdict is in the message, not in the result: a value that does not fit still returns
    // S_OK, with code 100 and the reason in the message, and a fitting one gets code 0.
    HRESULT ValidateValue(IGPValue* value, IGPMessage** message) override {
        if (message == nullptr) return E_POINTER;
        *message = nullptr;
        try {
            std::u16string problem;
            // A null value counts as fitting, and the short circuit keeps it from Accepts, which
            // may use the pointer unchecked.
            const bool fine = value == nullptr || Accepts(value, &problem);
            *message = GPMessage::Make(fine ? 0 : 100, 0, fine ? u"" : problem).Detach();
            return S_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    // Display names are compared because every composite has the plain name "Composite"; only the
    // display name can tell two composites apart.
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) override {
        if (equal == nullptr) return E_POINTER;
        auto type = ComPtr<IGPDataType>::QueryFrom(other);
        BString name;
        *equal = type && SUCCEEDED(type->GetDisplayName(&name)) &&
                         name.View() == std::u16string_view(DisplayName())
                     ? VARIANT_TRUE
                     : VARIANT_FALSE;
        return S_OK;
    }

  protected:
    virtual std::u16string Name() const = 0;
    virtual std::u16string DisplayName() const { return Name(); }
    virtual HRESULT MakeEmptyValue(IGPValue** value) const = 0;
    virtual bool Accepts(IGPValue* value, std::u16string* problem) const = 0;

    // An empty value given the text through SetAsText.
    virtual HRESULT ValueFromText(std::u16string_view text, ComPtr<IGPValue>* value,
                                  std::u16string* problem) const {
        ComPtr<IGPValue> created;
        HRESULT hr = MakeEmptyValue(created.Put());
        // The problem text stays empty here, which makes ParseValue fall back on its general
        // sentence.
        if (FAILED(hr)) return hr;
        ComPtr<IGPMessage> message;
        // A string view need not end in a null character, but SetAsText takes a bare pointer, so a
        // terminated copy is passed.
        const std::u16string copy(text);
        hr = created->SetAsText(copy.c_str(), message.Put());
        // Whatever code SetAsText failed with, the caller sees E_INVALIDARG; the detail survives
        // only as the message's description.
        if (FAILED(hr)) {
            BString description;
            if (message) message->GetDescription(&description);
            *problem = description.Str();
            return E_INVALIDARG;
        }
        *value = created;
        return S_OK;
    }

    // The name of value's data type (empty when it has none).
    static std::u16string TypeNameOf(IGPValue* value) {
        // The value pointer must not be null. A value that cannot give its type yields an empty
        // name, which matches no named type.
        ComPtr<IGPDataType> type;
        BString name;
        if (SUCCEEDED(value->GetDataType(type.Put())) && type) type->GetName(&name);
        return name.Str();
    }
};
