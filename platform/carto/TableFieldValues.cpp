/*
 * Reads one field of a table through a cursor, either feeding its numbers to a histogram or
 * collecting its distinct values as texts. Both readers look the field up by name first, then walk
 * the table in blocks so that the rows are not all held at once. FieldValueText defines how a
 * value is spelled, and so also which values count as the same in ReadDistinctTexts.
 */
#include "platform/carto/TableFieldValues.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "platform/carto/CartoErrorText.h"
#include "platform/carto/IHistogram.h"
#include "platform/com/SafeArray.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/String.h"
#include "platform/runtime/Variant.h"

namespace {

// Rows a cursor hands over at a time.
constexpr LONG kBlockRows = 65536;

bool IsNumeric(LONG type) {
    return type != FieldTypeText && type != FieldTypeDate;
}

}  // namespace

// Empty text stands for null, empty, non-finite and unconvertible values alike, so callers cannot
// tell these apart. Numbers get the shortest spelling, from six digits up, that reads back as the
// same value.
std::u16string FieldValueText(const VARIANT& v) {
    if (v.vt == VT_BSTR) return v.bstrVal ? std::u16string(v.bstrVal) : std::u16string();
    if (v.vt == VT_NULL || v.vt == VT_EMPTY) return {};
    if (v.vt == VT_R4) {
        // A single-precision value in the fewest digits that read back as it.
        if (!std::isfinite(v.fltVal)) return {};
        // Single precision is tried on its own because widening exposes extra digits: 0.1f gives
        // "0.1" here but would give 0.10000000149011612 as a double. Nine digits are enough for
        // any float.
        for (int digits = 6; digits <= 9; ++digits) {
            String text;
            text.Format(u"%.*g", digits, static_cast<double>(v.fltVal));
            if (std::stof(text.Utf8()) == v.fltVal) return text.Str();
        }
    }
    Variant copy(v);
    if (FAILED(copy.ChangeType(VT_R8))) return {};
    const double d = copy.Get().dblVal;
    if (!std::isfinite(d)) return {};
    // Seventeen digits identify any double, but fewer often do: 0.5 stops at the first try, while
    // one third needs sixteen.
    for (int digits = 6; digits <= 17; ++digits) {
        String text;
        text.Format(u"%.*g", digits, d);
        if (std::stod(text.Utf8()) == d) return text.Str();
    }
    return String().Format(u"%.17g", d).Str();
}

HRESULT TableFieldValues::Make(ITable* table, IFieldValues** values) {
    if (values == nullptr) return E_POINTER;
    *values = nullptr;
    if (table == nullptr) return E_INVALIDARG;
    try {
        auto* made = new TableFieldValues;
        made->table_ = ComPtr<ITable>(table);
        *values = made;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TableFieldValues::FieldIndex(const OLECHAR* field, LONG* index, LONG* type) {
    BString name(field ? field : u"");
    // Both tests are needed: a lookup that succeeds with another code than S_OK, or one that
    // leaves a negative index, counts as not found.
    if (table_->FindField(name, index) != S_OK || *index < 0)
        return FailWithText(E_INVALIDARG, (u"the table has no field \"" + name.Str() + u"\"").c_str());
    BString spelled;
    // Only the type is wanted; the field's own spelling of its name is discarded.
    return table_->GetField(*index, &spelled, type);
}

HRESULT TableFieldValues::ReadNumbers(const OLECHAR* field, ITrackCancel* trackCancel,
                                      IHistogramValues* histogram) {
    if (histogram == nullptr) return E_POINTER;
    try {
        LONG index = -1, type = 0;
        HRESULT hr = FieldIndex(field, &index, &type);
        if (FAILED(hr)) return hr;
        if (!IsNumeric(type)) return FailWithText(E_INVALIDARG, u"the field is not numeric");
        ComPtr<ICursor> cursor;
        hr = table_->OpenCursor(kBlockRows, trackCancel, cursor.Put());
        if (FAILED(hr)) return hr;
        std::vector<double> block(kBlockRows);
        LONG rows = 0;
        // The loop ends on the first result other than S_OK or on a block without rows. After it,
        // a failure code is passed on and any other result counts as the normal end.
        while ((hr = cursor->NextBlock(&rows)) == S_OK && rows > 0) {
            // kBlockRows is only what was asked for; a larger block makes the buffer grow before
            // GetDoubles writes into it.
            if (static_cast<std::size_t>(rows) > block.size()) block.resize(static_cast<std::size_t>(rows));
            hr = cursor->GetDoubles(index, block.data(), static_cast<LONG>(block.size()));
            if (SUCCEEDED(hr)) hr = histogram->AddValues(block.data(), rows);
            if (FAILED(hr)) return hr;
        }
        return FAILED(hr) ? hr : S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TableFieldValues::ReadDistinctTexts(const OLECHAR* field, ITrackCancel* trackCancel, VARIANT* texts) {
    if (texts == nullptr) return E_POINTER;
    // VariantInit does not free earlier contents, so the caller must pass a variant that owns
    // nothing. It stays empty on every failure below.
    VariantInit(texts);
    try {
        LONG index = -1, type = 0;
        HRESULT hr = FieldIndex(field, &index, &type);
        if (FAILED(hr)) return hr;
        ComPtr<ICursor> cursor;
        hr = table_->OpenCursor(kBlockRows, trackCancel, cursor.Put());
        if (FAILED(hr)) return hr;
        std::vector<std::u16string> distinct;
        std::unordered_set<std::u16string> seen;
        LONG rows = 0;
        while ((hr = cursor->NextBlock(&rows)) == S_OK && rows > 0) {
            for (LONG r = 0; r < rows; ++r) {
                VARIANT v;
                VariantInit(&v);
                hr = cursor->GetValue(index, r, &v);
                std::u16string text = SUCCEEDED(hr) ? FieldValueText(v) : std::u16string();
                // Cleared before the result is tested, so that the value is released on the
                // failure path too.
                VariantClear(&v);
                if (FAILED(hr)) return hr;
                // The set holds a copy for the lookup, and the vector keeps the order of first
                // appearance, which the set would lose. Empty texts are skipped, so nulls do not
                // become a value of their own.
                if (!text.empty() && seen.insert(text).second) distinct.push_back(std::move(text));
            }
        }
        if (FAILED(hr)) return hr;
        SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(distinct.size()));
        if (array == nullptr) return E_OUTOFMEMORY;
        for (LONG i = 0; i < static_cast<LONG>(distinct.size()); ++i) {
            BString text(distinct[static_cast<std::size_t>(i)]);
            BSTR raw = text.Get();
            // The array stores its own copy of the string, so the BString may free its text at the
            // end of each pass.
            SafeArrayPutElement(array, &i, &raw);
        }
        // The type is set only once the array is filled; from here the caller owns it and must
        // clear the variant. A field without values gives an array of no elements, not an empty
        // variant.
        texts->vt = VT_ARRAY | VT_BSTR;
        texts->parray = array;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}
