/*
 * Answers field reads from two maps that a test fills directly, with no table behind them. Fields
 * are found by exact name, and an unknown one gives E_INVALIDARG. Number reads go to a histogram
 * from the number map alone, while distinct texts are looked for among the text fields first and
 * then made from the numbers.
 */
#pragma once
// Test seam: a table of fields held in memory, read as a feature layer's renderers read theirs. A number
// field is a list of doubles (NaN for a null); a text field a list of texts.

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/carto/IFieldValues.h"
#include "platform/carto/IHistogram.h"
#include "platform/com/ComObject.h"
#include "platform/com/SafeArray.h"
#include "platform/runtime/String.h"

class MemoryFieldValues final : public ComObject<MemoryFieldValues, IFieldValues> {
  public:
    std::map<std::u16string, std::vector<double>> numbers;
    std::map<std::u16string, std::vector<std::u16string>> texts;

    HRESULT ReadNumbers(const OLECHAR* field, ITrackCancel*, IHistogramValues* histogram) override {
        auto it = numbers.find(field);
        if (it == numbers.end()) return E_INVALIDARG;
        return histogram->AddValues(it->second.data(), static_cast<LONG>(it->second.size()));
    }
    HRESULT ReadDistinctTexts(const OLECHAR* field, ITrackCancel*, VARIANT* out) override {
        std::vector<std::u16string> distinct;
        // Keeps the order of first appearance, which a sorted set would lose.
        auto add = [&](const std::u16string& text) {
            for (const auto& d : distinct)
                if (d == text) return;
            distinct.push_back(text);
        };
        if (auto it = texts.find(field); it != texts.end()) {
            for (const auto& t : it->second) add(t);
        } else if (auto n = numbers.find(field); n != numbers.end()) {
            // Nulls are left out. With 17 significant digits two different doubles never give the
            // same text, so none are merged: 0.1 becomes 0.10000000000000001.
            for (double v : n->second)
                if (!std::isnan(v)) add(String().Format(u"%.17g", v).Str());
        } else {
            return E_INVALIDARG;
        }
        SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(distinct.size()));
        for (LONG i = 0; i < static_cast<LONG>(distinct.size()); ++i) {
            // SafeArrayPutElement stores its own copy of a BSTR, so this one must be freed here.
            BSTR text = SysAllocString(std::u16string_view(distinct[i]));
            SafeArrayPutElement(array, &i, &text);
            SysFreeString(text);
        }
        VariantInit(out);
        out->vt = VT_ARRAY | VT_BSTR;
        out->parray = array;
        return S_OK;
    }
};
