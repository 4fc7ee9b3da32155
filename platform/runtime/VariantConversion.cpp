/*
 * Converts automation values between types in two stages, so that no source and target pair needs
 * code of its own. Read reduces the source VARIANT to a Value of a few kinds, and Convert builds
 * the target from it through AsInteger, AsReal, AsBool, AsDate or AsText. VariantChangeType first
 * settles the cases that need no conversion: the same type, empty and null. It builds the result
 * in a local VARIANT and replaces dest last, which is why dest keeps its value on failure and may
 * be the source itself.
 */
#include "platform/runtime/VariantConversion.h"

#include <locale.h>
#include <stdlib.h>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/com/Bstr.h"
#include "platform/com/IUnknown.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/String.h"
#include "platform/runtime/UTF8Util.h"

namespace {
// The source value in one of a few canonical forms.
struct Value {
    // Single is kept apart from Real only for text output, and UInt from Int because VT_UI8 values
    // can exceed the signed 64-bit range. The kind decides which of the fields below is
    // meaningful; Real, Single and Date all use d.
    enum class Kind { Empty, Int, UInt, Real, Single, Date, Bool, Text } kind = Kind::Empty;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
    bool b = false;
    std::u16string text;
};

// Widens each readable type into the matching Value field. The text is copied, so the Value stays
// usable after the source VARIANT is cleared.
HRESULT Read(const VARIANT& v, Value* out) {
    using K = Value::Kind;
    switch (v.vt) {
        case VT_EMPTY:
            out->kind = K::Empty;
            return S_OK;
        case VT_I1:
            out->kind = K::Int, out->i = v.cVal;
            return S_OK;
        case VT_I2:
            out->kind = K::Int, out->i = v.iVal;
            return S_OK;
        case VT_I4:
            out->kind = K::Int, out->i = v.lVal;
            return S_OK;
        case VT_INT:
            out->kind = K::Int, out->i = v.intVal;
            return S_OK;
        case VT_I8:
            out->kind = K::Int, out->i = v.llVal;
            return S_OK;
        case VT_UI1:
            out->kind = K::Int, out->i = v.bVal;
            return S_OK;
        case VT_UI2:
            out->kind = K::Int, out->i = v.uiVal;
            return S_OK;
        case VT_UI4:
            // The unsigned 32-bit range fits in a signed 64-bit integer, so this needs no UInt
            // kind.
            out->kind = K::Int, out->i = v.ulVal;
            return S_OK;
        case VT_UINT:
            out->kind = K::Int, out->i = v.uintVal;
            return S_OK;
        case VT_UI8:
            out->kind = K::UInt, out->u = v.ullVal;
            return S_OK;
        case VT_R4:
            out->kind = K::Single, out->d = v.fltVal;
            return S_OK;
        case VT_R8:
            out->kind = K::Real, out->d = v.dblVal;
            return S_OK;
        case VT_DATE:
            out->kind = K::Date, out->d = v.date;
            return S_OK;
        case VT_BOOL:
            out->kind = K::Bool, out->b = v.boolVal != VARIANT_FALSE;
            return S_OK;
        case VT_BSTR:
            out->kind = K::Text;
            // A null BSTR reads as empty text. Taking the stored length rather than searching for
            // a terminator keeps embedded null characters.
            out->text.assign(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal));
            return S_OK;
        case VT_NULL:
        case VT_UNKNOWN:
        case VT_ERROR:
            return DISP_E_TYPEMISMATCH;
        default:
            // Arrays are a known type that cannot be converted, while other tags are reported as
            // unknown types.
            return (v.vt & VT_ARRAY) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
    }
}

// Narrows trimmed text for the byte-based number parsers. A single character from 0x80 upwards
// clears ok, so digits of other scripts are refused rather than cut down to a wrong byte.
std::string TrimmedAscii(const std::u16string& text, bool* ok) {
    String s(text);
    s.Trim();
    std::string narrow;
    for (char16_t c : s.View()) {
        if (c >= 0x80) {
            *ok = false;
            return {};
        }
        narrow += static_cast<char>(c);
    }
    *ok = true;
    return narrow;
}

// The whole text as a double ("C" locale rules; "nan", "inf", "infinity" in any case).
bool ParseReal(const std::u16string& text, double* out) {
    bool ok = false;
    const std::string s = TrimmedAscii(text, &ok);
    if (!ok || s.empty()) return false;
    // Created once and kept for the life of the process. Passing it explicitly keeps '.' as the
    // decimal sign even when the process locale uses a comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale == static_cast<locale_t>(nullptr)) return false;
    char* end = nullptr;
    const double v = strtod_l(s.c_str(), &end, cLocale);
    // The parser must have consumed everything: "12px" stops after "12" and fails, as does text
    // with an embedded null.
    if (end != s.c_str() + s.size()) return false;
    *out = v;
    return true;
}

// The whole text as an exact integer; false when it is not one (it may still be a real number).
bool ParseInteger(const std::u16string& text, std::int64_t* out) {
    bool ok = false;
    const std::string s = TrimmedAscii(text, &ok);
    if (!ok || s.empty()) return false;
    const char* first = s.data();
    // from_chars accepts a leading minus but not a plus, so "+7" is parsed from the 7.
    if (*first == '+') ++first;
    const char* last = s.data() + s.size();
    auto r = std::from_chars(first, last, *out);
    // A fraction or exponent leaves unread characters, and a value beyond 64 bits sets an error;
    // AsInteger then tries the text as a real number.
    return r.ec == std::errc() && r.ptr == last;
}

bool EqualsNoCase(const std::u16string& text, std::u16string_view word) {
    String s(text);
    s.Trim();
    return s.CompareNoCase(word) == 0;
}

// The value as a double, for the numeric targets.
HRESULT AsReal(const Value& v, double* out) {
    using K = Value::Kind;
    // Produces the number that AsInteger, AsBool and AsDate also fall back on. NaN and infinities
    // pass through unchanged, so each caller decides whether they are acceptable.
    switch (v.kind) {
        case K::Empty:
            *out = 0;
            return S_OK;
        case K::Int:
            *out = static_cast<double>(v.i);
            return S_OK;
        case K::UInt:
            *out = static_cast<double>(v.u);
            return S_OK;
        case K::Real:
        case K::Single:
        case K::Date:
            *out = v.d;
            return S_OK;
        case K::Bool:
            *out = v.b ? -1.0 : 0.0;
            return S_OK;
        case K::Text:
            return ParseReal(v.text, out) ? S_OK : DISP_E_TYPEMISMATCH;
    }
    return DISP_E_TYPEMISMATCH;
}

// The value as an integer within [lo, hi] (hi given as unsigned to cover VT_UI8).
HRESULT AsInteger(const Value& v, long double lo, long double hi, std::int64_t* asSigned,
                  std::uint64_t* asUnsigned) {
    using K = Value::Kind;
    // Every kind is brought into x, so one range check serves all integer targets. Int, UInt and
    // whole-number text avoid double, which would lose low bits above 2^53.
    long double x = 0;
    if (v.kind == K::Int) {
        x = static_cast<long double>(v.i);
    } else if (v.kind == K::UInt) {
        x = static_cast<long double>(v.u);
    } else if (v.kind == K::Text) {
        std::int64_t exact = 0;
        if (ParseInteger(v.text, &exact)) {
            x = static_cast<long double>(exact);
        } else {
            double d = 0;
            if (!ParseReal(v.text, &d)) return DISP_E_TYPEMISMATCH;
            if (!std::isfinite(d)) return DISP_E_OVERFLOW;
            // Under the default rounding mode ties go to the even neighbour: "2.5" gives 2 and
            // "3.5" gives 4.
            x = std::nearbyint(static_cast<long double>(d));
        }
    } else {
        // Reached by empty, real, date and boolean values. A true boolean becomes -1, which is out
        // of range for the unsigned targets.
        double d = 0;
        HRESULT hr = AsReal(v, &d);
        if (FAILED(hr)) return hr;
        if (!std::isfinite(d)) return DISP_E_OVERFLOW;
        x = std::nearbyint(static_cast<long double>(d));
    }
    // The check follows the rounding, so for VT_I1 127.4 becomes 127 and fits, while 127.5 becomes
    // 128 and overflows. It must also precede the casts below, since casting an out-of-range
    // floating value to an integer is undefined.
    if (x < lo || x > hi) return DISP_E_OVERFLOW;
    // Exact integers keep every bit (long double holds 64-bit integers exactly on this platform).
    if (x < 0) {
        *asSigned = static_cast<std::int64_t>(x);
        *asUnsigned = static_cast<std::uint64_t>(*asSigned);
    } else {
        *asUnsigned = static_cast<std::uint64_t>(x);
        *asSigned = static_cast<std::int64_t>(*asUnsigned);
    }
    return S_OK;
}

// Casting back to float first makes to_chars look for the shortest text at single precision: a
// VT_R4 of 0.1 gives "0.1" instead of the longer digits of its double value. The shortest form of
// a double is at most 24 characters, so the buffer is large enough.
std::u16string RealText(double d, bool single) {
    if (std::isnan(d)) return u"NaN";
    if (std::isinf(d)) return d < 0 ? u"-Infinity" : u"Infinity";
    char buffer[64];
    std::to_chars_result r = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(d))
                                    : std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::u16string(buffer, r.ptr);
}

// The output is plain text without grouping or locale signs. Only a date can fail here, when its
// number lies outside what DateTime can represent.
HRESULT AsText(const Value& v, std::u16string* out) {
    using K = Value::Kind;
    switch (v.kind) {
        case K::Empty:
            out->clear();
            return S_OK;
        case K::Int: {
            const std::string s = std::to_string(v.i);
            out->assign(s.begin(), s.end());
            return S_OK;
        }
        case K::UInt: {
            const std::string s = std::to_string(v.u);
            out->assign(s.begin(), s.end());
            return S_OK;
        }
        case K::Real:
            *out = RealText(v.d, false);
            return S_OK;
        case K::Single:
            *out = RealText(v.d, true);
            return S_OK;
        case K::Date: {
            DateTime t;
            if (!DateTime::FromAutomationDate(v.d, &t)) return DISP_E_OVERFLOW;
            *out = t.ToText();
            return S_OK;
        }
        case K::Bool:
            *out = v.b ? u"true" : u"false";
            return S_OK;
        case K::Text:
            *out = v.text;
            return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

// Words are tried before numbers, so " TRUE " matches by name and "2" is true through AsReal,
// while "yes" is neither and gives a type mismatch.
HRESULT AsBool(const Value& v, bool* out) {
    using K = Value::Kind;
    if (v.kind == K::Bool) {
        *out = v.b;
        return S_OK;
    }
    if (v.kind == K::Text) {
        if (EqualsNoCase(v.text, u"true")) return *out = true, S_OK;
        if (EqualsNoCase(v.text, u"false")) return *out = false, S_OK;
    }
    // Integers are compared with zero directly and need no detour through double.
    if (v.kind == K::UInt) return *out = v.u != 0, S_OK;
    if (v.kind == K::Int) return *out = v.i != 0, S_OK;
    double d = 0;
    HRESULT hr = AsReal(v, &d);
    if (FAILED(hr)) return hr;
    *out = d != 0;  // NaN is not zero: true
    return S_OK;
}

// Text must be in a form DateTime parses, and the numeric route is not tried for it. Other kinds
// are taken as automation day numbers, so an integer 2 means day 2.
HRESULT AsDate(const Value& v, double* out) {
    if (v.kind == Value::Kind::Text) {
        DateTime t;
        if (!DateTime::Parse(std::u16string_view(v.text), &t)) return DISP_E_TYPEMISMATCH;
        *out = t.ToAutomationDate();
        return S_OK;
    }
    double d = 0;
    HRESULT hr = AsReal(v, &d);
    if (FAILED(hr)) return hr;
    DateTime check;
    // DateTime serves only as a range check here; the original d is returned, so its time fraction
    // is not altered by a round trip.
    if (!DateTime::FromAutomationDate(d, &check)) return DISP_E_OVERFLOW;
    *out = d;
    return S_OK;
}

// The inclusive bounds of one integer type. They are long double because a double cannot hold
// 9223372036854775807 or 18446744073709551615 exactly, and a rounded bound would admit a value one
// too large.
struct IntegerTarget {
    VARTYPE vt;
    long double lo, hi;
};

// A null result means that vt is not an integer target, and Convert then goes on to the other
// types.
const IntegerTarget* FindIntegerTarget(VARTYPE vt) {
    static const IntegerTarget kTargets[] = {
        {VT_I1, -128.0L, 127.0L},
        {VT_UI1, 0.0L, 255.0L},
        {VT_I2, -32768.0L, 32767.0L},
        {VT_UI2, 0.0L, 65535.0L},
        {VT_I4, -2147483648.0L, 2147483647.0L},
        {VT_INT, -2147483648.0L, 2147483647.0L},
        {VT_UI4, 0.0L, 4294967295.0L},
        {VT_UINT, 0.0L, 4294967295.0L},
        {VT_I8, -9223372036854775808.0L, 9223372036854775807.0L},
        {VT_UI8, 0.0L, 18446744073709551615.0L},
    };
    for (const IntegerTarget& t : kTargets)
        if (t.vt == vt) return &t;
    return nullptr;
}

// AsInteger supplies the same value in signed and unsigned form, and each tag takes the one
// matching its union member. The range check has already been made against the same tag, so the
// narrowing casts lose nothing.
void StoreInteger(VARIANT* r, VARTYPE vt, std::int64_t s, std::uint64_t u) {
    switch (vt) {
        case VT_I1:
            r->cVal = static_cast<std::int8_t>(s);
            break;
        case VT_UI1:
            r->bVal = static_cast<BYTE>(u);
            break;
        case VT_I2:
            r->iVal = static_cast<std::int16_t>(s);
            break;
        case VT_UI2:
            r->uiVal = static_cast<std::uint16_t>(u);
            break;
        case VT_I4:
            r->lVal = static_cast<LONG>(s);
            break;
        case VT_INT:
            r->intVal = static_cast<std::int32_t>(s);
            break;
        case VT_UI4:
            r->ulVal = static_cast<ULONG>(u);
            break;
        case VT_UINT:
            r->uintVal = static_cast<std::uint32_t>(u);
            break;
        case VT_I8:
            r->llVal = s;
            break;
        case VT_UI8:
            r->ullVal = u;
            break;
        default:
            break;
    }
}

// Treats r as uninitialised memory and sets its tag before the value is known. After a failure r
// is therefore unfinished and must be dropped, not used or cleared.
HRESULT Convert(const Value& v, VARTYPE vt, VARIANT* r) {
    VariantInit(r);
    r->vt = vt;
    if (const IntegerTarget* t = FindIntegerTarget(vt)) {
        std::int64_t s = 0;
        std::uint64_t u = 0;
        HRESULT hr = AsInteger(v, t->lo, t->hi, &s, &u);
        if (SUCCEEDED(hr)) StoreInteger(r, vt, s, u);
        return hr;
    }
    switch (vt) {
        case VT_R8:
            return AsReal(v, &r->dblVal);
        case VT_R4: {
            double d = 0;
            HRESULT hr = AsReal(v, &d);
            if (FAILED(hr)) return hr;
            // A finite value such as 1e39 is refused instead of turning into infinity, while NaN
            // and real infinities are passed on to the float.
            if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
            r->fltVal = static_cast<float>(d);
            return S_OK;
        }
        case VT_DATE:
            return AsDate(v, &r->date);
        case VT_BOOL: {
            bool b = false;
            HRESULT hr = AsBool(v, &b);
            r->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
            return hr;
        }
        case VT_BSTR: {
            std::u16string text;
            HRESULT hr = AsText(v, &text);
            if (FAILED(hr)) return hr;
            r->bstrVal = SysAllocString(std::u16string_view(text));
            return r->bstrVal ? S_OK : E_OUTOFMEMORY;
        }
        default:
            return DISP_E_TYPEMISMATCH;
    }
}
}  // namespace

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, std::uint16_t /*flags*/, VARTYPE vt) {
    if (dest == nullptr || source == nullptr) return E_INVALIDARG;
    if (source->vt & VT_BYREF) return DISP_E_BADVARTYPE;
    // Interfaces, arrays and null can only be copied to their own type, so this test must come
    // before Read, which rejects them.
    if (source->vt == vt) return VariantCopy(dest, source);
    // Any source that gets this far may become empty, including null and interfaces, because no
    // value has to be read.
    if (vt == VT_EMPTY) return VariantClear(dest);
    if (vt == VT_NULL) {
        // Tested before dest is cleared, because dest and source may be the same variant.
        if (source->vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
        VariantClear(dest);
        dest->vt = VT_NULL;
        return S_OK;
    }
    Value value;
    HRESULT hr = Read(*source, &value);
    if (FAILED(hr)) return hr;
    VARIANT result;
    hr = Convert(value, vt, &result);
    if (FAILED(hr)) return hr;  // Convert allocates only on success
    // From here nothing can fail. The old value is released only now, after everything needed from
    // a source that may be this same variant has been read.
    VariantClear(dest);
    *dest = result;
    return S_OK;
}

HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* source, DWORD /*lcid*/, std::uint16_t flags,
                            VARTYPE vt) {
    // Forwarding without the locale gives every caller the same result, whatever identifier it
    // passes.
    return VariantChangeType(dest, source, flags, vt);
}
