#pragma once
// Variant: owner of one automation VARIANT. Copies are deep (a new text, a copied array, an added reference);
// the value is cleared at the end of the scope. Type changes follow the fixed rules of VariantConversion.h.

#include <cstdint>
#include <string_view>

#include "platform/com/Variant.h"
#include "platform/runtime/BString.h"

struct IUnknown;

class Variant {
  public:
    Variant() { VariantInit(&v_); }
    // Deep copy of a raw VARIANT (an empty variant when the copy fails).
    explicit Variant(const VARIANT& v);
    Variant(const Variant& o) : Variant(o.v_) {}
    Variant(Variant&& o) noexcept;
    ~Variant() { VariantClear(&v_); }
    Variant& operator=(const Variant& o);
    Variant& operator=(Variant&& o) noexcept;

    Variant(bool value);                // VT_BOOL
    Variant(int value);                 // VT_I4 (LONG)
    Variant(long value);                // VT_I8 (64 bits on this platform)
    Variant(long long value);           // VT_I8
    Variant(unsigned int value);        // VT_UI4
    Variant(float value);               // VT_R4
    Variant(double value);              // VT_R8
    Variant(const OLECHAR* text);       // VT_BSTR (a null text becomes the empty text)
    Variant(std::u16string_view text);  // VT_BSTR
    Variant(const std::u16string& text) : Variant(std::u16string_view(text)) {}
    Variant(const BString& text);        // VT_BSTR
    Variant(const char* utf8);           // VT_BSTR from UTF-8
    Variant(IUnknown* object);           // VT_UNKNOWN with an added reference (null allowed)
    static Variant FromDate(DATE date);  // VT_DATE
    static Variant Null();               // VT_NULL
    // Takes over a VARIANT the caller owns; the source is left VT_EMPTY.
    static Variant Attach(VARIANT* v);

    VARTYPE Type() const { return v_.vt; }
    bool IsEmpty() const { return v_.vt == VT_EMPTY; }
    bool IsNull() const { return v_.vt == VT_NULL; }
    const VARIANT& Get() const { return v_; }
    operator const VARIANT*() const { return &v_; }
    // Clears the value and returns the address for an out-parameter.
    VARIANT* Put() {
        VariantClear(&v_);
        return &v_;
    }
    // Gives up ownership of the value; this variant is left VT_EMPTY.
    VARIANT Detach();
    void Clear() { VariantClear(&v_); }
    // Deep copy into a raw VARIANT (E_POINTER for null).
    HRESULT CopyTo(VARIANT* out) const;

    // Changes the type in place; on failure the value is unchanged.
    HRESULT ChangeType(VARTYPE vt);
    // The value converted, leaving this one as it is.
    HRESULT ConvertTo(VARTYPE vt, Variant* out) const;
    // Converted reads (the rules of ChangeType).
    // A new BSTR for the caller (BString's operator& gives the address to pass).
    HRESULT GetText(BSTR* out) const;
    HRESULT GetDouble(double* out) const;
    HRESULT GetLong(LONG* out) const;
    HRESULT GetInt64(std::int64_t* out) const;
    HRESULT GetBool(bool* out) const;
    HRESULT GetDate(DATE* out) const;

  private:
    VARIANT v_;
};
