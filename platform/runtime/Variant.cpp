/*
 * Implements an owning wrapper around one raw VARIANT. Constructors start from VT_EMPTY and then
 * set the tag and the matching union member; moves, Attach and Detach transfer the raw bits and
 * reset the source, so one owner remains to clear the value. The typed getters all go through
 * ConvertTo, which converts into a separate value with VariantChangeType and hands it over only on
 * success. A failed read therefore leaves this variant as it was.
 */
#include "platform/runtime/Variant.h"

#include <utility>

#include "platform/com/Bstr.h"
#include "platform/com/IUnknown.h"
#include "platform/runtime/UTF8Util.h"
#include "platform/runtime/VariantConversion.h"

Variant::Variant(const VARIANT& v) {
    VariantInit(&v_);
    // Resetting after a failed copy leaves the destructor a valid VT_EMPTY to clear.
    if (FAILED(VariantCopy(&v_, &v))) VariantInit(&v_);
}

Variant::Variant(Variant&& o) noexcept : v_(o.v_) {
    // The bits now belong to this object; without this reset both destructors would release the
    // same text or reference.
    VariantInit(&o.v_);
}

Variant& Variant::operator=(const Variant& o) {
    if (this != &o) {
        // Copying before touching v_ lets the swap exchange complete values; the old one is
        // released when copy goes out of scope.
        Variant copy(o);
        std::swap(v_, copy.v_);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& o) noexcept {
    if (this != &o) {
        // The old value must be released before its bits are overwritten, and the self-move test
        // keeps this from destroying the value being moved.
        VariantClear(&v_);
        v_ = o.v_;
        VariantInit(&o.v_);
    }
    return *this;
}

Variant::Variant(bool value) : Variant() {
    v_.vt = VT_BOOL;
    v_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

Variant::Variant(int value) : Variant() {
    v_.vt = VT_I4;
    v_.lVal = value;
}

Variant::Variant(long value) : Variant() {
    v_.vt = VT_I8;
    v_.llVal = value;
}

Variant::Variant(long long value) : Variant() {
    v_.vt = VT_I8;
    v_.llVal = value;
}

Variant::Variant(unsigned int value) : Variant() {
    v_.vt = VT_UI4;
    v_.ulVal = value;
}

Variant::Variant(float value) : Variant() {
    v_.vt = VT_R4;
    v_.fltVal = value;
}

Variant::Variant(double value) : Variant() {
    v_.vt = VT_R8;
    v_.dblVal = value;
}

Variant::Variant(const OLECHAR* text) : Variant(std::u16string_view(text ? text : u"")) {}

Variant::Variant(std::u16string_view text) : Variant() {
    v_.bstrVal = SysAllocString(text);
    if (v_.bstrVal) v_.vt = VT_BSTR;  // an allocation failure leaves the variant empty
}

Variant::Variant(const BString& text) : Variant(text.View()) {}

Variant::Variant(const char* utf8) : Variant(std::u16string_view(UTF8Util::ToUtf16(utf8 ? utf8 : ""))) {}

Variant::Variant(IUnknown* object) : Variant() {
    v_.vt = VT_UNKNOWN;
    v_.punkVal = object;
    // Balances the release done when the variant is cleared; a null pointer stays a VT_UNKNOWN
    // holding null.
    if (object) object->AddRef();
}

Variant Variant::FromDate(DATE date) {
    Variant r;
    r.v_.vt = VT_DATE;
    r.v_.date = date;
    return r;
}

Variant Variant::Null() {
    Variant r;
    r.v_.vt = VT_NULL;
    return r;
}

Variant Variant::Attach(VARIANT* v) {
    Variant r;
    if (v) {
        r.v_ = *v;
        VariantInit(v);
    }
    return r;
}

VARIANT Variant::Detach() {
    VARIANT r = v_;
    VariantInit(&v_);
    return r;
}

HRESULT Variant::CopyTo(VARIANT* out) const {
    if (out == nullptr) return E_POINTER;
    // The previous content of out is overwritten without being released, so uninitialised memory
    // is acceptable but a VARIANT that owns something must be cleared by the caller first.
    VariantInit(out);
    return VariantCopy(out, &v_);
}

HRESULT Variant::ChangeType(VARTYPE vt) {
    return VariantChangeType(&v_, &v_, 0, vt);
}

HRESULT Variant::ConvertTo(VARTYPE vt, Variant* out) const {
    if (out == nullptr) return E_POINTER;
    VARIANT r;
    VariantInit(&r);
    HRESULT hr = VariantChangeType(&r, &v_, 0, vt);
    // Attach empties r, so the converted value has a single owner and r needs no clearing.
    if (SUCCEEDED(hr)) *out = Attach(&r);
    return hr;
}

HRESULT Variant::GetText(BSTR* out) const {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    Variant r;
    HRESULT hr = ConvertTo(VT_BSTR, &r);
    if (FAILED(hr)) return hr;
    *out = r.Detach().bstrVal;
    return S_OK;
}

HRESULT Variant::GetDouble(double* out) const {
    if (out == nullptr) return E_POINTER;
    Variant r;
    HRESULT hr = ConvertTo(VT_R8, &r);
    if (SUCCEEDED(hr)) *out = r.v_.dblVal;
    return hr;
}

HRESULT Variant::GetLong(LONG* out) const {
    if (out == nullptr) return E_POINTER;
    Variant r;
    HRESULT hr = ConvertTo(VT_I4, &r);
    if (SUCCEEDED(hr)) *out = r.v_.lVal;
    return hr;
}

HRESULT Variant::GetInt64(std::int64_t* out) const {
    if (out == nullptr) return E_POINTER;
    Variant r;
    HRESULT hr = ConvertTo(VT_I8, &r);
    if (SUCCEEDED(hr)) *out = r.v_.llVal;
    return hr;
}

HRESULT Variant::GetBool(bool* out) const {
    if (out == nullptr) return E_POINTER;
    Variant r;
    HRESULT hr = ConvertTo(VT_BOOL, &r);
    if (SUCCEEDED(hr)) *out = r.v_.boolVal != VARIANT_FALSE;
    return hr;
}

HRESULT Variant::GetDate(DATE* out) const {
    if (out == nullptr) return E_POINTER;
    Variant r;
    HRESULT hr = ConvertTo(VT_DATE, &r);
    if (SUCCEEDED(hr)) *out = r.v_.date;
    return hr;
}
