/*
 * Turns a raster connection record into JSON and back, and packs the variable name and cell
 * registration into one text and splits them again. Reading stops at the first bad member and
 * passes its reason up through the helpers, so a caller gets either a complete record or none. The
 * registration is a number in the record and in the variable text but a name in JSON, and one
 * table serves both directions of that translation.
 */
#include "platform/carto/RasterConnectionRecord.h"

#include "platform/com/TextEncoding.h"
#include "platform/runtime/String.h"

namespace {

// The position in this table is the registration code, so the order must match the codes 0 to 2 of
// the record.
constexpr const char16_t* kRegistrations[] = {u"CENTER", u"LOWER_LEFT", u"UPPER_LEFT"};

// Reads a member as text; false (with the reason) when it is missing or not a text.
bool ReadText(const nlohmann::json& json, const char* key, std::u16string* out, std::string* error,
              bool required = true) {
    // A missing optional member returns true and leaves *out alone, so the value the caller put
    // there stands as the default. A member that is present must be a text even when it is
    // optional.
    auto it = json.find(key);
    if (it == json.end()) {
        if (!required) return true;
        *error = std::string("the data connection has no \"") + key + "\"";
        return false;
    }
    if (!it->is_string()) {
        *error = std::string("\"") + key + "\" of the data connection is not a text";
        return false;
    }
    *out = TextEncoding::Utf8ToUtf16(it->get<std::string>());
    return true;
}

bool ReadDimensions(const nlohmann::json& json, RasterConnectionRecord* record, std::string* error) {
    auto it = json.find("dimensions");
    if (it == json.end()) return true;
    if (!it->is_array()) {
        *error = "\"dimensions\" of the data connection is not a list";
        return false;
    }
    // Entries go into the record as they are read, so a bad one leaves the earlier ones behind;
    // FromJson then drops the whole record.
    for (const auto& item : *it) {
        RasterConnectionRecord::FixedDimension d;
        if (!item.is_object() || !ReadText(item, "name", &d.name, error) ||
            !ReadText(item, "value", &d.value, error, false))
            return false;
        auto index = item.find("index");
        if (index != item.end()) {
            // The type test comes first because get throws on a text or a list, and the limits
            // keep the cast to LONG in range. An entry without an index keeps -1, meaning that
            // only its value is known.
            if (!index->is_number_integer() || index->get<long long>() < -1 ||
                index->get<long long>() > 0x7FFFFFFF) {
                *error = "the index of dimension \"" + TextEncoding::Utf16ToUtf8(d.name) +
                         "\" is not a whole number from -1";
                return false;
            }
            d.index = static_cast<LONG>(index->get<long long>());
        }
        record->dimensions.push_back(std::move(d));
    }
    return true;
}

}  // namespace

std::u16string RasterConnectionRecord::VariableText() const {
    // Variable "tas" with registration 1 gives "tas = 1".
    return String().Format(u"%s = %d", variable.c_str(), cellRegistration).Str();
}

void RasterConnectionRecord::SetVariableText(std::u16string_view text) {
    // The last equals sign is the separator, so a name may hold one itself: "a=b = 2" splits into
    // "a=b" and 2.
    const auto equals = text.rfind(u'=');
    cellRegistration = 0;
    if (equals == std::u16string_view::npos) {
        variable = String(text).Trim().Str();
        return;
    }
    variable = String(text.substr(0, equals)).Trim().Str();
    const LONG code = String(text.substr(equals + 1)).AsLong();
    // A code outside 0 to 2 falls back to 0, so "tas = 7" is read as CENTER.
    cellRegistration = (code >= 0 && code <= 2) ? code : 0;
}

// An unknown code gives CENTER, so ToJson writes only names that FromJson accepts.
const char16_t* RasterConnectionRecord::RegistrationName(LONG code) {
    return (code >= 0 && code <= 2) ? kRegistrations[code] : kRegistrations[0];
}

// Letter case does not matter, so "lower_left" gives 1.
LONG RasterConnectionRecord::RegistrationCode(std::u16string_view name) {
    for (LONG i = 0; i < 3; ++i)
        if (String::CompareNoCase(name, kRegistrations[i]) == 0) return i;
    return -1;
}

nlohmann::json RasterConnectionRecord::ToJson() const {
    nlohmann::json dims = nlohmann::json::array();
    for (const auto& d : dimensions)
        dims.push_back({{"name", TextEncoding::Utf16ToUtf8(d.name)},
                        {"index", d.index},
                        {"value", TextEncoding::Utf16ToUtf8(d.value)}});
    return {{"workspaceFactory", TextEncoding::Utf16ToUtf8(workspaceFactory)},
            {"workspace", TextEncoding::Utf16ToUtf8(workspace)},
            {"dataset", TextEncoding::Utf16ToUtf8(dataset)},
            {"variable", TextEncoding::Utf16ToUtf8(variable)},
            {"cellRegistration", TextEncoding::Utf16ToUtf8(RegistrationName(cellRegistration))},
            {"x", TextEncoding::Utf16ToUtf8(x)},
            {"y", TextEncoding::Utf16ToUtf8(y)},
            {"band", TextEncoding::Utf16ToUtf8(band)},
            {"yFlag", yFlag},
            {"dimensions", dims}};
}

std::optional<RasterConnectionRecord> RasterConnectionRecord::FromJson(const nlohmann::json& json,
                                                                       std::string* error) {
    if (!json.is_object()) {
        *error = "the data connection is not an object";
        return std::nullopt;
    }
    RasterConnectionRecord r;
    // Set before reading, so that a connection without a cellRegistration member ends up with code
    // 0.
    std::u16string registration = u"CENTER";
    // The chain stops at the first failure, so the reason belongs to the first bad member in this
    // order. Only band and cellRegistration may be missing.
    if (!ReadText(json, "workspaceFactory", &r.workspaceFactory, error) ||
        !ReadText(json, "workspace", &r.workspace, error) || !ReadText(json, "dataset", &r.dataset, error) ||
        !ReadText(json, "variable", &r.variable, error) || !ReadText(json, "x", &r.x, error) ||
        !ReadText(json, "y", &r.y, error) || !ReadText(json, "band", &r.band, error, false) ||
        !ReadText(json, "cellRegistration", &registration, error, false))
        return std::nullopt;
    // Stricter than SetVariableText: an unknown name is refused here instead of being turned into
    // 0.
    r.cellRegistration = RegistrationCode(registration);
    if (r.cellRegistration < 0) {
        *error = "\"cellRegistration\" of the data connection is not CENTER, LOWER_LEFT or UPPER_LEFT";
        return std::nullopt;
    }
    if (auto it = json.find("yFlag"); it != json.end()) {
        if (!it->is_boolean()) {
            *error = "\"yFlag\" of the data connection is not true or false";
            return std::nullopt;
        }
        r.yFlag = it->get<bool>();
    }
    if (!ReadDimensions(json, &r, error)) return std::nullopt;
    return r;
}
