/*
 * Corrects field names and judges dataset names by the rules of one workspace kind. Check passes
 * each name through ValidFieldName and then numbers it until it differs from the names already
 * taken, compared in upper case. DatasetNameProblem changes nothing and returns the first reason
 * it meets. Lengths are counted in bytes throughout.
 */
#include "platform/features/FieldChecker.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace features {

namespace {

// Words a file geodatabase refuses as the name of a field or table.
constexpr const char* kGeodatabaseReserved[] = {
    "ADD", "ALTER", "AND",    "BETWEEN", "BY",     "COLUMN", "CREATE", "DELETE", "DROP", "EXISTS",
    "FOR", "FROM",  "GROUP",  "IN",      "INSERT", "INTO",   "IS",     "LIKE",   "NOT",  "NULL",
    "OR",  "ORDER", "SELECT", "SET",     "TABLE",  "UPDATE", "VALUES", "WHERE",
};

// Takes an unsigned char because std::isalnum is undefined for negative values, which the bytes of
// non-ASCII text have where char is signed.
bool IsWordChar(unsigned char c) {
    return std::isalnum(c) || c == '_';
}

bool AllWordChars(const std::string& name) {
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return IsWordChar(static_cast<unsigned char>(c)); });
}

bool HasControlChar(const std::string& name) {
    return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Folds byte by byte, so in the default C locale only ASCII letters change and accented UTF-8
// letters keep their case.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

size_t FieldChecker::MaxFieldNameLength() const {
    switch (kind_) {
        case WorkspaceKind::Folder:
            return 10;
        case WorkspaceKind::FileGeodatabase:
            return 64;
        case WorkspaceKind::GeoPackage:
        case WorkspaceKind::Memory:
            break;
    }
    return 255;
}

// Only a whole word counts: "Order" is reserved, "Orders" is not.
bool FieldChecker::IsReserved(const std::string& name) const {
    if (kind_ != WorkspaceKind::FileGeodatabase) return false;
    const std::string upper = Upper(name);
    return std::any_of(std::begin(kGeodatabaseReserved), std::end(kGeodatabaseReserved),
                       [&](const char* word) { return upper == word; });
}

// The cut comes last, so that an added letter or underscore counts towards the limit. In a folder
// "2nd name of x" becomes "2nd_name_of_x", then "F2nd_name_of_x", then "F2nd_name_"; in a file
// geodatabase "order" becomes "order_".
std::string FieldChecker::ValidFieldName(const std::string& name) const {
    std::string valid = name;
    if (kind_ == WorkspaceKind::Folder || kind_ == WorkspaceKind::FileGeodatabase) {
        for (char& c : valid)
            if (!IsWordChar(static_cast<unsigned char>(c))) c = '_';
        // A leading underscore is no letter either: "_id" becomes "F_id".
        if (valid.empty() || !std::isalpha(static_cast<unsigned char>(valid[0]))) valid = "F" + valid;
    } else {
        for (char& c : valid)
            if (static_cast<unsigned char>(c) < 0x20) c = '_';
        if (valid.empty()) valid = "F";
    }
    if (IsReserved(valid)) valid += "_";
    if (valid.size() > MaxFieldNameLength()) valid.resize(MaxFieldNameLength());
    return valid;
}

Fields FieldChecker::Check(const Fields& fields) const {
    Fields checked;
    std::set<std::string> taken;
    for (const Field& field : fields) {
        Field copy = field;
        const std::string base = ValidFieldName(field.name);
        copy.name = base;
        // The first field keeps its name and later ones give way. In a folder "Temperature_max"
        // and "Temperature_min" are both cut to "Temperatur"; the second loses two more bytes for
        // its suffix and becomes "Temperat_1", still 10 long.
        for (int n = 1; taken.count(Upper(copy.name)) > 0; ++n) {
            const std::string suffix = "_" + std::to_string(n);
            copy.name = base.substr(0, std::min(base.size(), MaxFieldNameLength() - suffix.size())) + suffix;
        }
        taken.insert(Upper(copy.name));
        checked.Add(std::move(copy));
    }
    return checked;
}

std::string FieldChecker::DatasetNameProblem(const std::string& name) const {
    // Must stay ahead of the switch, which reads name[0].
    if (name.empty()) return "the name is empty";
    if (name.find_first_of("/\\") != std::string::npos) return "the name holds a path separator";
    if (HasControlChar(name)) return "the name holds a control character";
    switch (kind_) {
        case WorkspaceKind::FileGeodatabase:
            if (!std::isalpha(static_cast<unsigned char>(name[0])) || !AllWordChars(name))
                return "a file geodatabase takes names of letters, digits and underscores that start with a "
                       "letter";
            if (name.size() > 160) return "a file geodatabase takes names of at most 160 characters";
            // The prefix is refused in any case, so "gdb_items" fails as "GDB_Items" does.
            if (IsReserved(name) || strncasecmp(name.c_str(), "GDB_", 4) == 0)
                return "a file geodatabase reserves the name";
            break;
        case WorkspaceKind::GeoPackage:
            if (strncasecmp(name.c_str(), "gpkg_", 5) == 0 || strncasecmp(name.c_str(), "rtree_", 6) == 0)
                return "a GeoPackage reserves names that start with gpkg_ or rtree_";
            break;
        case WorkspaceKind::Folder:
            if (name == "." || name == ".." || name.size() > 250)
                return "a folder takes file names of at most 250 bytes, not . or ..";
            break;
        case WorkspaceKind::Memory:
            break;
    }
    return {};
}

}  // namespace features
