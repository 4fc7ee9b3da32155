/*
 * Converts a classified colorizer to a JSON record and back. Write asks the colorizer through its
 * interfaces and leaves out a number format that is not set. Read builds a new colorizer step by
 * step (band, classes, number format), stops at the first broken rule and hands the object over
 * only when complete. The raster is not part of the record, so it must be put on the colorizer
 * after reading.
 */
#include "platform/carto/ClassifiedColorizerJson.h"

#include <cmath>

#include "platform/carto/ClassifiedColorizer.h"
#include "platform/carto/ColorizerNumberFormat.h"
#include "platform/com/TextEncoding.h"
#include "platform/runtime/BString.h"

namespace {

using nlohmann::json;

// The position matters: ReadFormat passes the index itself to PutSettingA, and WriteFormat picks
// index 1 for RoundDecimalPlaces. The texts are stored in documents, so changing one makes
// existing records unreadable.
constexpr const char* kRoundings[] = {"significant digits", "decimal places"};

HRESULT Invalid(std::string* error, std::string text) {
    // The text continues a sentence, so callers start it with a verb. A null error is allowed and
    // drops the reason.
    if (error) *error = "the classified renderer " + std::move(text);
    return E_INVALIDARG;
}

// Packs three channels into one number, red highest: [255, 128, 0] grows from 0xFF to 0xFF80 to
// 0xFF8000. The output is written only on success.
bool ReadColour(const json& record, LONG* rgb) {
    // A missing colour becomes a JSON null, which fails the array test like any other wrong kind.
    const json c = record.value("rgb", json());
    if (!c.is_array() || c.size() != 3) return false;
    LONG out = 0;
    for (const json& part : c) {
        if (!part.is_number_integer() || part.get<int>() < 0 || part.get<int>() > 255) return false;
        out = out << 8 | part.get<LONG>();
    }
    *rgb = out;
    return true;
}

json WriteFormat(ILabelNumberFormat* format) {
    VARIANT_BOOL userLabels = VARIANT_FALSE;
    LONG rounding = 0, digits = 0;
    format->GetLabelFlag(&userLabels);
    format->GetSettingA(&rounding);
    format->GetSettingB(&digits);
    // Any rounding other than RoundDecimalPlaces is written as significant digits.
    return {{"userLabels", userLabels == VARIANT_TRUE},
            {"rounding", kRoundings[rounding == RoundDecimalPlaces ? 1 : 0]},
            {"digits", digits}};
}

HRESULT ReadFormat(const json& record, ComPtr<ILabelNumberFormat>* format, std::string* error) {
    if (!record.is_object()) return Invalid(error, "has a number format that is no object");
    auto made = ComPtr<ColorizerNumberFormat>::Attach(new ColorizerNumberFormat);
    // A key that is present with the wrong type makes value() throw; the handler in Read turns
    // that into an error text.
    made->PutLabelFlag(record.value("userLabels", false) ? VARIANT_TRUE : VARIANT_FALSE);
    const std::string rounding = record.value("rounding", std::string(kRoundings[0]));
    // An unknown text leaves -1, and the call below relies on PutSettingA to refuse it.
    LONG kind = -1;
    for (LONG i = 0; i < 2; ++i)
        if (rounding == kRoundings[i]) kind = i;
    if (FAILED(made->PutSettingA(kind)))
        return Invalid(error, "has an unknown rounding \"" + rounding + "\"");
    const json digits = record.value("digits", json(0));
    // The integer test comes first so that 2.5 is refused rather than cut to 2.
    if (!digits.is_number_integer() || FAILED(made->PutSettingB(digits.get<LONG>())))
        return Invalid(error, "has digits outside 0 to 15");
    *format = ComPtr<ILabelNumberFormat>(static_cast<ILabelNumberFormat*>(made.Get()));
    return S_OK;
}

HRESULT ReadClasses(const json& classes, ClassifiedColorizer* colorizer, std::string* error) {
    if (!classes.is_array()) return Invalid(error, "has no list of classes");
    // Lies below every finite number, so the first class passes the ascending test without a
    // special case.
    double previous = -HUGE_VAL;
    for (const json& c : classes) {
        LONG rgb = 0;
        if (!c.is_object() || !c.value("value", json()).is_number() || !ReadColour(c, &rgb))
            return Invalid(error, "has a class without a value or a colour");
        const double value = c["value"].get<double>();
        // Equal values are refused too: 10, 20, 20 stops at the third class, since no cell could
        // ever fall into it.
        if (!(value > previous)) return Invalid(error, "has classes whose values do not ascend");
        previous = value;
        colorizer->AddClass(value, TextEncoding::Utf8ToUtf16(c.value("label", std::string())), rgb);
    }
    return S_OK;
}

}  // namespace

bool ClassifiedColorizerJson::IsClassifiedKind(const nlohmann::json& record) {
    // The object test comes first because value() throws on any other kind of JSON.
    return record.is_object() && record.value("type", std::string()) == "classified";
}

nlohmann::json ClassifiedColorizerJson::Write(IClassifiedColorizer* colorizer) {
    LONG band = 0, count = 0;
    colorizer->GetBand(&band);
    json classes = json::array();
    ComPtr<IColorizerClassList> list;
    if (SUCCEEDED(colorizer->GetClasses(list.Put())) && list) list->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IColorizerClass> item;
        double value = 0;
        LONG rgb = 0;
        BString label;
        // A class that cannot be fetched is skipped rather than failing the whole record.
        if (FAILED(list->GetItem(i, item.Put())) || !item) continue;
        item->GetValue(&value);
        item->GetColor(&rgb);
        item->GetLabel(&label);
        // Splits the colour back into the order ReadColour expects: 0xFF8000 becomes [255, 128,
        // 0].
        classes.push_back({{"value", value},
                           {"label", TextEncoding::Utf16ToUtf8(label.View())},
                           {"rgb", {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF}}});
    }
    json out = {{"type", "classified"}, {"band", band}, {"classes", classes}};
    ComPtr<ILabelNumberFormat> format;
    // Compared with S_OK because a colorizer without a format answers S_FALSE, which is also a
    // success.
    if (colorizer->GetNumberFormat(format.Put()) == S_OK && format)
        out["numberFormat"] = WriteFormat(format.Get());
    return out;
}

HRESULT ClassifiedColorizerJson::Read(const nlohmann::json& record, ComPtr<IRasterRendererOut>* renderer,
                                      std::string* error) {
    if (renderer == nullptr) return E_POINTER;
    try {
        auto made = ComPtr<ClassifiedColorizer>::Attach(new ClassifiedColorizer);
        const json band = record.value("band", json(0));
        if (!band.is_number_integer() || FAILED(made->PutBand(band.get<LONG>())))
            return Invalid(error, "has a band that is no number of 0 or more");
        if (HRESULT hr = ReadClasses(record.value("classes", json()), made.Get(), error); FAILED(hr))
            return hr;
        // Only an absent key means no format; a key holding null reaches ReadFormat and is refused
        // as no object.
        if (auto f = record.find("numberFormat"); f != record.end()) {
            ComPtr<ILabelNumberFormat> format;
            if (HRESULT hr = ReadFormat(*f, &format, error); FAILED(hr)) return hr;
            made->PutNumberFormat(format.Get());
        }
        *renderer = ComPtr<IRasterRendererOut>(static_cast<IRasterRendererOut*>(made.Get()));
        return S_OK;
    } catch (const std::exception& e) {
        // Catches what the JSON library throws for wrong types, such as a number as a class label.
        // The caller's renderer is untouched, because it is assigned only after all parts are
        // read.
        return Invalid(error, std::string("cannot be read: ") + e.what());
    }
}
