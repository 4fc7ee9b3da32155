/*
 * Converts a table connection record to JSON and back, with UTF-16 text in memory and UTF-8 in the
 * JSON. The readers share one convention: they return true on success, and on failure return false
 * through Fail with the reason in *error. FromJson chains them so that the first failure stops the
 * rest and its reason is the one reported. It fills a local record, so a caller never receives a
 * half-read one.
 */
#include "platform/carto/TableConnectionRecord.h"

#include "platform/com/TextEncoding.h"

namespace {

using nlohmann::json;

// Always returns false, so a caller can report and fail in a single expression; error must not be
// null.
bool Fail(std::string* error, std::string text) {
    *error = std::move(text);
    return false;
}

bool ReadText(const json& object, const char* key, std::u16string* out, std::string* error,
              bool required = true) {
    auto it = object.find(key);
    // A missing optional key leaves *out at its previous value and succeeds, but a key that is
    // present must hold a string even when it is optional.
    if (it == object.end())
        return !required || Fail(error, std::string("the data connection has no \"") + key + "\"");
    if (!it->is_string())
        return Fail(error, std::string("\"") + key + "\" of the data connection is not a text");
    *out = TextEncoding::Utf8ToUtf16(it->get<std::string>());
    return true;
}

bool ReadTexts(const json& object, const char* key, std::vector<std::u16string>* out, std::string* error) {
    auto it = object.find(key);
    // A missing list counts as empty here; FromJson decides separately whether empty is
    // acceptable.
    if (it == object.end()) return true;
    if (!it->is_array())
        return Fail(error, std::string("\"") + key + "\" of the data connection is not a list");
    for (const auto& item : *it) {
        if (!item.is_string())
            return Fail(error, std::string("\"") + key + "\" of the data connection holds a non-text");
        out->push_back(TextEncoding::Utf8ToUtf16(item.get<std::string>()));
    }
    return true;
}

bool ReadDimensions(const json& object, TableConnectionRecord* record, std::string* error) {
    auto it = object.find("dimensions");
    if (it == object.end()) return true;
    if (!it->is_array()) return Fail(error, "\"dimensions\" of the data connection is not a list");
    for (const auto& item : *it) {
        RasterConnectionRecord::FixedDimension d;
        if (!item.is_object()) return Fail(error, "an entry of \"dimensions\" is not an object");
        if (!ReadText(item, "name", &d.name, error) || !ReadText(item, "value", &d.value, error, false))
            return false;
        if (auto index = item.find("index"); index != item.end()) {
            // The range is checked on the wide integer so that the cast to LONG below cannot cut
            // the number off: 2147483647 passes, while 2147483648 and -2 are refused. A value
            // written as 2.0 is refused too, because it is not stored as an integer. Without an
            // index the default of FixedDimension stays.
            if (!index->is_number_integer() || index->get<long long>() < -1 ||
                index->get<long long>() > 0x7FFFFFFF)
                return Fail(error, "the index of dimension \"" + TextEncoding::Utf16ToUtf8(d.name) +
                                       "\" is not a whole number from -1");
            d.index = static_cast<LONG>(index->get<long long>());
        }
        record->dimensions.push_back(std::move(d));
    }
    return true;
}

json TextList(const std::vector<std::u16string>& texts) {
    json list = json::array();
    for (const auto& text : texts) list.push_back(TextEncoding::Utf16ToUtf8(text));
    return list;
}

}  // namespace

nlohmann::json TableConnectionRecord::ToJson() const {
    json dims = json::array();
    for (const auto& d : dimensions)
        dims.push_back({{"name", TextEncoding::Utf16ToUtf8(d.name)},
                        {"index", d.index},
                        {"value", TextEncoding::Utf16ToUtf8(d.value)}});
    json out = {{"workspaceFactory", TextEncoding::Utf16ToUtf8(workspaceFactory)},
                {"workspace", TextEncoding::Utf16ToUtf8(workspace)},
                {"dataset", TextEncoding::Utf16ToUtf8(dataset)},
                {"variables", TextList(variables)},
                {"rowDimensions", TextList(rowDimensions)},
                {"dimensions", dims}};
    // The keys are written even when their texts are empty, and left out altogether for a table,
    // because FromJson tells the two kinds apart by the presence of "x".
    if (features) {
        out["x"] = TextEncoding::Utf16ToUtf8(x);
        out["y"] = TextEncoding::Utf16ToUtf8(y);
        out["z"] = TextEncoding::Utf16ToUtf8(z);
        out["m"] = TextEncoding::Utf16ToUtf8(m);
    }
    return out;
}

std::optional<TableConnectionRecord> TableConnectionRecord::FromJson(const nlohmann::json& json,
                                                                     std::string* error) {
    if (!json.is_object()) {
        *error = "the data connection is not an object";
        return std::nullopt;
    }
    TableConnectionRecord r;
    // Set before the chain below, which reads the coordinates only for features. Once "x" is
    // there, "y" is required as well, while "z" and "m" may be missing.
    r.features = json.contains("x");
    if (!ReadText(json, "workspaceFactory", &r.workspaceFactory, error) ||
        !ReadText(json, "workspace", &r.workspace, error) || !ReadText(json, "dataset", &r.dataset, error) ||
        !ReadTexts(json, "variables", &r.variables, error) ||
        !ReadTexts(json, "rowDimensions", &r.rowDimensions, error) ||
        (r.features &&
         (!ReadText(json, "x", &r.x, error) || !ReadText(json, "y", &r.y, error) ||
          !ReadText(json, "z", &r.z, error, false) || !ReadText(json, "m", &r.m, error, false))) ||
        !ReadDimensions(json, &r, error))
        return std::nullopt;
    // Catches both a missing "variables" key and an empty list, since ReadTexts lets either
    // through.
    if (r.variables.empty()) {
        *error = "the data connection names no variable";
        return std::nullopt;
    }
    return r;
}
