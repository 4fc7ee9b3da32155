#pragma once
// Common body of the framework's value classes: text in and out, emptiness, cloning and comparison. A value
// class supplies its text, its parser, its emptiness and a copy of itself.

#include <string>
#include <string_view>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GPMessage.h"
#include "platform/gp/GPText.h"
#include "platform/gp/IClone.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPValue.h"
#include "platform/runtime/ClassTable.h"

template <class Derived, class... Extra>
class GPValueBase : public ComObject<Derived, IGPValue, IClone, Extra...> {
  public:
    HRESULT GetDataType(IGPDataType** type) override {
        if (type == nullptr) return E_POINTER;
        *type = nullptr;
        try {
            return MakeDataType(type);
        } catch (...) {
            return E_FAIL;
        }
    }
    HRESULT GetAsText(BSTR* text) override {
        if (text == nullptr) return E_POINTER;
        try {
            return GPText::CopyOut(Text(), text);
        } catch (...) {
            *text = nullptr;
            return E_OUTOFMEMORY;
        }
    }
    HRESULT SetAsText(const OLECHAR* text, IGPMessage** message) override {
        if (message) *message = nullptr;
        try {
            std::u16string error;
            const bool taken = Parse(GPText::View(text), &error);
            if (message) *message = GPMessage::Make(taken ? 0 : 100, 0, taken ? u"" : error).Detach();
            return taken ? S_OK : E_INVALIDARG;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT IsEmpty(VARIANT_BOOL* empty) override {
        if (empty == nullptr) return E_POINTER;
        *empty = HasContent() ? VARIANT_FALSE : VARIANT_TRUE;
        return S_OK;
    }
    HRESULT Empty() override {
        Clear();
        return S_OK;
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
    // Equal when the other is a value of the same data type with the same text.
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) override {
        if (equal == nullptr) return E_POINTER;
        *equal = VARIANT_FALSE;
        try {
            auto value = ComPtr<IGPValue>::QueryFrom(other);
            if (!value) return S_OK;
            ComPtr<IGPDataType> mine, theirs;
            BString myName, theirName, theirText;
            if (FAILED(GetDataType(mine.Put())) || FAILED(value->GetDataType(theirs.Put())) || !theirs)
                return S_OK;
            mine->GetName(&myName);
            theirs->GetName(&theirName);
            value->GetAsText(&theirText);
            if (myName == theirName && theirText.View() == std::u16string_view(Text())) *equal = VARIANT_TRUE;
            return S_OK;
        } catch (...) {
            return E_FAIL;
        }
    }

  protected:
    virtual std::u16string Text() const = 0;
    // Takes the text, or leaves the value as it was and says what is wrong.
    virtual bool Parse(std::u16string_view text, std::u16string* error) = 0;
    virtual bool HasContent() const = 0;
    virtual void Clear() = 0;
    virtual HRESULT MakeDataType(IGPDataType** type) const = 0;
    // A new object with the same content (reference count 1).
    virtual Derived* Copy() const = 0;

    static HRESULT CreateDataType(REFCLSID clsid, IGPDataType** type) {
        return AfCreateInstance(clsid, type);
    }
};
