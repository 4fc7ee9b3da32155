/*
 * Turns a class-breaks or unique-value renderer into a JSON record and builds a renderer from such
 * a record. Write chooses by the interface the object answers, Read by the record's "type" text.
 * The two directions share the table of classification names and a matching pair of colour
 * functions, so a key or name changed on one side must change on the other. Writing skips a class
 * it cannot fetch, while reading stops at the first bad one and hands over the renderer only once
 * it is complete.
 */
#include "platform/carto/FeatureRendererJson.h"

#include "platform/carto/IClassBreaksRenderer.h"
#include "platform/carto/IUniqueValueRenderer.h"
#include "platform/com/TextEncoding.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

namespace {

using nlohmann::json;

struct Named {
    LONG code;
    const char* name;
};
// Used both ways, code to name when writing and name to code when reading. The names are stored in
// documents, so renaming one makes records that hold the old name unreadable.
constexpr Named kClassifications[] = {
    {ClassificationEqualInterval, "equal interval"},
    {ClassificationDefinedInterval, "defined interval"},
    {ClassificationQuantile, "quantile"},
    {ClassificationNaturalBreaks, "natural breaks"},
    {ClassificationStandardDeviation, "standard deviation"},
};

// Splits 0xRRGGBB into an array of red, green and blue: 0xFF8000 becomes [255, 128, 0].
json Colour(LONG rgb) {
    return {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
}

// The inverse of Colour. The record must be an object, which callers test first, and *rgb is
// written only when all three parts are good.
bool ReadColour(const json& record, LONG* rgb) {
    // A missing key yields a null value, which the array test below rejects like any other wrong
    // type.
    const json c = record.value("rgb", json());
    if (!c.is_array() || c.size() != 3) return false;
    LONG out = 0;
    for (const json& part : c) {
        // The type is tested before the range, so 12.5 and even 255.0 are refused and not rounded.
        if (!part.is_number_integer() || part.get<int>() < 0 || part.get<int>() > 255) return false;
        // Shifts the earlier parts up by a byte each time: [255, 128, 0] goes 0xFF, 0xFF80,
        // 0xFF8000.
        out = out << 8 | part.get<LONG>();
    }
    *rgb = out;
    return true;
}

std::string Text(const BString& text) {
    return TextEncoding::Utf16ToUtf8(text.View());
}

json WriteClassBreaks(IClassBreaksRenderer* r) {
    BString field;
    LONG type = 0, count = 0;
    double minimum = 0;
    VARIANT_BOOL both = VARIANT_FALSE;
    r->GetField(&field);
    r->GetClassificationType(&type);
    r->GetMinimum(&minimum);
    r->GetLabelFlag(&both);
    r->GetClassCount(&count);
    // Stands when the code is not in the table, so the record always carries a name that
    // ReadClassBreaks accepts.
    std::string classification = "natural breaks";
    for (const Named& n : kClassifications)
        if (n.code == type) classification = n.name;
    // Starts as an array so that a renderer without classes is written as [] and not as null.
    json classes = json::array();
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IClassBreak> c;
        if (FAILED(r->GetClass(i, c.Put())) || !c) continue;
        double upper = 0;
        LONG rgb = 0;
        BString label;
        c->GetUpperBound(&upper);
        c->GetSymbol(&rgb);
        c->GetLabel(&label);
        classes.push_back({{"upper", upper}, {"label", Text(label)}, {"rgb", Colour(rgb)}});
    }
    // A braced list whose elements are all pairs beginning with a string becomes a JSON object, so
    // each entry here has to keep that form.
    return {{"type", "classBreaks"},
            {"field", Text(field)},
            {"classification", classification},
            {"minimum", minimum},
            {"bothBounds", both == VARIANT_TRUE},
            {"classes", classes}};
}

// Keeps the two levels of the renderer, classes within groups, with a group's heading beside its
// classes. A group without classes is still written, with an empty array.
json WriteUniqueValues(IUniqueValueRenderer* r) {
    BString field;
    LONG groups = 0;
    r->GetField(&field);
    r->GetGroupCount(&groups);
    json out = json::array();
    for (LONG g = 0; g < groups; ++g) {
        ComPtr<IUniqueValueGroup> group;
        if (FAILED(r->GetGroup(g, group.Put())) || !group) continue;
        BString heading;
        LONG count = 0;
        group->GetHeading(&heading);
        group->GetCount(&count);
        json classes = json::array();
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IUniqueValueClass> c;
            if (FAILED(group->GetItem(i, c.Put())) || !c) continue;
            BString value, label;
            LONG rgb = 0;
            c->GetValue(&value);
            c->GetLabel(&label);
            c->GetSymbol(&rgb);
            classes.push_back({{"value", Text(value)}, {"label", Text(label)}, {"rgb", Colour(rgb)}});
        }
        out.push_back({{"heading", Text(heading)}, {"classes", classes}});
    }
    return {{"type", "uniqueValues"}, {"field", Text(field)}, {"groups", out}};
}

// Puts the subject in front, so callers pass the rest of the sentence, beginning with its verb. A
// null error is allowed and loses only the text.
HRESULT Invalid(std::string* error, const std::string& text) {
    if (error) *error = "the renderer " + text;
    return E_INVALIDARG;
}

// Absent keys take defaults: natural breaks, an empty field, minimum 0, labels with the upper
// bound only and no classes. A class, by contrast, must have its bound and colour.
HRESULT ReadClassBreaks(const json& record, ComPtr<IUnknown>* out, std::string* error) {
    ComPtr<IClassBreaksRenderer> r;
    HRESULT hr = AfCreateInstance(CLSID_ClassBreaksRenderer, r.Put());
    if (FAILED(hr)) return hr;
    const std::string classification = record.value("classification", std::string("natural breaks"));
    // 0 is a valid code, equal interval, so "not found" needs a negative number.
    LONG type = -1;
    for (const Named& n : kClassifications)
        if (classification == n.name) type = n.code;
    if (type < 0) return Invalid(error, "has an unknown classification \"" + classification + "\"");
    r->PutClassificationType(type);
    r->PutField(TextEncoding::Utf8ToUtf16(record.value("field", std::string())).c_str());
    r->PutMinimum(record.value("minimum", 0.0));
    r->PutLabelFlag(record.value("bothBounds", false) ? VARIANT_TRUE : VARIANT_FALSE);
    // Owns the new classes while items holds bare pointers to them for PutClasses. Both must live
    // until that call returns; growing this vector moves the smart pointers but not the objects.
    std::vector<ComPtr<IClassBreak>> made;
    std::vector<IUnknown*> items;
    for (const json& c : record.value("classes", json::array())) {
        ComPtr<IClassBreak> item;
        LONG rgb = 0;
        // The object test must come first, because looking up a key with value() throws on JSON
        // that is not an object.
        if (!c.is_object() || !c.value("upper", json()).is_number() || !ReadColour(c, &rgb))
            return Invalid(error, "has a class without an upper bound or a colour");
        if (FAILED(AfCreateInstance(CLSID_ClassBreak, item.Put()))) return E_FAIL;
        item->PutUpperBound(c["upper"].get<double>());
        item->PutLabel(TextEncoding::Utf8ToUtf16(c.value("label", std::string())).c_str());
        item->PutSymbol(rgb);
        // The pointer is taken before the move on the next line leaves item empty.
        items.push_back(item.Get());
        made.push_back(std::move(item));
    }
    // The order of the bounds is not tested in the loop; PutClasses refuses bounds that do not
    // ascend, such as 10, 20, 20.
    if (FAILED(r->PutClasses(items.data(), static_cast<LONG>(items.size()))))
        return Invalid(error, "has classes whose upper bounds do not ascend");
    *out = ComPtr<IUnknown>::QueryFrom(r);
    return S_OK;
}

// A class needs only a colour: a missing value, label or heading is read as empty text. Repeated
// values are not looked for here.
HRESULT ReadUniqueValues(const json& record, ComPtr<IUnknown>* out, std::string* error) {
    ComPtr<IUniqueValueRenderer> r;
    HRESULT hr = AfCreateInstance(CLSID_UniqueValueRenderer, r.Put());
    if (FAILED(hr)) return hr;
    r->PutField(TextEncoding::Utf8ToUtf16(record.value("field", std::string())).c_str());
    for (const json& g : record.value("groups", json::array())) {
        ComPtr<IUniqueValueGroup> group;
        if (!g.is_object() || FAILED(AfCreateInstance(CLSID_UniqueValueGroup, group.Put())))
            return Invalid(error, "has a group that is not an object");
        group->PutHeading(TextEncoding::Utf8ToUtf16(g.value("heading", std::string())).c_str());
        // Counts up from 0 within each group, so every class goes in after the one before it and
        // the record's order is kept.
        LONG at = 0;
        for (const json& c : g.value("classes", json::array())) {
            ComPtr<IUniqueValueClass> item;
            LONG rgb = 0;
            if (!c.is_object() || !ReadColour(c, &rgb) ||
                FAILED(AfCreateInstance(CLSID_UniqueValueClass, item.Put())))
                return Invalid(error, "has a class without a colour");
            item->PutValue(TextEncoding::Utf8ToUtf16(c.value("value", std::string())).c_str());
            item->PutLabel(TextEncoding::Utf8ToUtf16(c.value("label", std::string())).c_str());
            item->PutSymbol(rgb);
            group->InsertItem(at++, item.Get());
        }
        r->AddGroup(group.Get());
    }
    *out = ComPtr<IUnknown>::QueryFrom(r);
    return S_OK;
}

}  // namespace

// Leaves *out untouched when it returns S_FALSE, so a caller must tell that result from S_OK
// before using the record.
HRESULT FeatureRendererJson::Write(IUnknown* renderer, nlohmann::json* out) {
    if (out == nullptr) return E_POINTER;
    if (auto breaks = ComPtr<IClassBreaksRenderer>::QueryFrom(renderer)) {
        *out = WriteClassBreaks(breaks.Get());
        return S_OK;
    }
    if (auto unique = ComPtr<IUniqueValueRenderer>::QueryFrom(renderer)) {
        *out = WriteUniqueValues(unique.Get());
        return S_OK;
    }
    return S_FALSE;
}

HRESULT FeatureRendererJson::Read(const nlohmann::json& record, ComPtr<IUnknown>* renderer,
                                  std::string* error) {
    if (renderer == nullptr) return E_POINTER;
    // A record that is not an object, or has no type, gives an empty text here and so ends in the
    // error below, not in an exception.
    const std::string type = record.is_object() ? record.value("type", std::string()) : std::string();
    if (type == "classBreaks") return ReadClassBreaks(record, renderer, error);
    if (type == "uniqueValues") return ReadUniqueValues(record, renderer, error);
    return Invalid(error, "is neither \"classBreaks\" nor \"uniqueValues\"");
}
