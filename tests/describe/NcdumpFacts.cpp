/*
 * Runs ncdump on a NetCDF file, parses the header text it prints into groups, and builds from them
 * the tables that a description of the file is expected to show. The parser goes through the text
 * once, line by line, and keeps a stack of open groups, so that each dimension, variable and
 * attribute lands in the innermost one. Names and texts lose their CDL escapes only after the text
 * has been split at its separators. The types of untyped numbers are settled after the last line,
 * and the tables rely on them to format values. The table builders sort copies, so the parsed file
 * keeps the order ncdump printed.
 */
#include "tests/describe/NcdumpFacts.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace {
// A type outside this set counts as user-defined, and ValueText passes its values through
// unchanged.
const std::set<std::string> kAtomicTypes = {"byte", "ubyte", "char",   "short", "ushort", "int",
                                            "uint", "int64", "uint64", "float", "double", "string"};

// The option -h makes ncdump print the header without the data. The pipe is owned by the pointer,
// so pclose runs even if appending to the text throws.
std::string RunNcdump(const std::string& path) {
    const std::string command = "ncdump -h '" + path + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) text.append(buffer, n);
    return text;
}

// A text of blanks alone gives an empty string. Only spaces and tabs are cut.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// CDL names escape special characters with a backslash.
std::string UnescapeName(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The backslash is skipped and the character after it is taken as it is, so "a\,b" becomes
        // "a,b". A backslash at the very end has nothing to escape and is kept.
        if (name[i] == '\\' && i + 1 < name.size()) ++i;
        out += name[i];
    }
    return out;
}

// Takes the text with its enclosing quotes; the loop bounds leave out the first and the last
// character.
std::string UnescapeString(const std::string& quoted) {
    std::string out;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] != '\\') {
            out += quoted[i];
            continue;
        }
        const char c = quoted[++i];
        if (c >= '0' && c <= '7') {
            // An octal escape has at most three digits: "\351" gives 3*64 + 5*8 + 1 = 233, the
            // byte E9. The loop stops one past the last digit, so the index steps back before the
            // outer loop advances it again.
            int code = 0;
            for (int n = 0; n < 3 && quoted[i] >= '0' && quoted[i] <= '7'; ++n)
                code = code * 8 + (quoted[i++] - '0');
            --i;
            out += static_cast<char>(code);
        } else {
            static const std::map<char, char> simple = {{'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'b', '\b'},
                                                        {'f', '\f'}, {'a', '\a'}, {'v', '\v'}};
            const auto found = simple.find(c);
            // A character without an entry stands for itself, which covers the escaped quote and
            // the escaped backslash.
            out += found == simple.end() ? c : found->second;
        }
    }
    return out;
}

// The values of an attribute, split at the commas outside strings and braces.
std::vector<std::string> SplitValues(const std::string& text) {
    std::vector<std::string> values;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            current += c;
            // An escaped pair is copied whole, so that an escaped quote does not end the string.
            // The escapes themselves stay until the splitting is done.
            if (c == '\\' && i + 1 < text.size())
                current += text[++i];
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"') quoted = true;
        if (c == '{') ++depth;
        if (c == '}') --depth;
        // A comma inside braces belongs to the value: "{1, 2}, {3, 4}" gives two values, not four.
        if (c == ',' && depth == 0) {
            values.push_back(Trim(current));
            current.clear();
            continue;
        }
        current += c;
    }
    // The last value has no comma after it. It is added even when empty, so the result has at
    // least one element, and ReadNcdumpHeader can take the front without a check.
    values.push_back(Trim(current));
    // ncdump writes a text broken at line feeds as several strings; together they are one char value.
    for (auto& value : values) {
        // Only values that begin with a quote are unescaped. Strings inside braces keep their
        // quotes and escapes.
        if (!value.empty() && value.front() == '"') value = UnescapeString(value);
    }
    return values;
}

// Splits "a, b\, c" at the commas of a dimension list.
std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> names;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            // The pair keeps its backslash here because UnescapeName removes it later; unescaping
            // twice would damage a name that holds a backslash.
            current += text.substr(i, 2);
            ++i;
        } else if (text[i] == ',') {
            names.push_back(UnescapeName(Trim(current)));
            current.clear();
        } else {
            current += text[i];
        }
    }
    // An empty rest adds no name, so an empty list gives no names at all, unlike SplitValues.
    if (!Trim(current).empty()) names.push_back(UnescapeName(Trim(current)));
    return names;
}

// Position of the first character c that is not escaped by a backslash, from start.
std::size_t FindUnescaped(const std::string& text, char c, std::size_t start = 0) {
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == c)
            return i;
    }
    return std::string::npos;
}

// Reads "[type ]variable:name = values ;" (variable empty for a group attribute).
void ReadAttribute(const std::string& statement, NcdumpGroup& group) {
    // In 'string v:units = "m" ;' the head before the colon is "string v", which splits into the
    // type and the variable. In ':title = "x" ;' the head is empty, which means a group attribute.
    const std::size_t colon = FindUnescaped(statement, ':');
    const std::size_t equals = statement.find(" = ", colon);
    std::string head = statement.substr(0, colon);
    std::string type;
    const std::size_t blank = FindUnescaped(head, ' ');
    if (blank != std::string::npos) {
        type = head.substr(0, blank);
        head = head.substr(blank + 1);
    }
    NcdumpAttribute attribute;
    attribute.name = UnescapeName(statement.substr(colon + 1, equals - colon - 1));
    std::string values = statement.substr(equals + 3);
    // The last semicolon ends the statement; earlier ones may be part of a text.
    values = Trim(values.substr(0, values.rfind(';')));
    attribute.values = SplitValues(values);
    const std::string variable = UnescapeName(head);
    if (type.empty()) type = values.front() == '"' ? "char" : "";  // numbers take their type from the suffix
    attribute.type = type;
    if (variable.empty()) {
        group.attributes.push_back(attribute);
        return;
    }
    // The variable must have been read before its attributes, which holds because ncdump prints
    // the declaration first.
    for (auto& v : group.variables) {
        if (v.name == variable) v.attributes.push_back(attribute);
    }
}

// For "time = UNLIMITED ; // (3 currently)" the size is the number after the parenthesis, 3. The
// conversion stops at the first character that is not a digit, so the rest of the line need not be
// cut off.
void ReadDimension(const std::string& line, NcdumpGroup& group) {
    const std::size_t equals = line.find(" = ");
    NcdumpDimension dimension{UnescapeName(line.substr(0, equals)), 0, false};
    const std::string rest = line.substr(equals + 3);
    if (rest.rfind("UNLIMITED", 0) == 0) {
        dimension.unlimited = true;
        dimension.size = std::stoull(rest.substr(rest.find('(') + 1));
    } else {
        dimension.size = std::stoull(rest);
    }
    group.dimensions.push_back(dimension);
}

// Reads a declaration such as "short v(time, n) ;". A scalar has no parenthesis, so the whole rest
// is its name and its dimension list stays empty.
void ReadVariable(const std::string& line, NcdumpGroup& group) {
    const std::size_t blank = line.find(' ');
    NcdumpVariable variable;
    variable.type = line.substr(0, blank);
    std::string rest = Trim(line.substr(blank + 1));
    rest = Trim(rest.substr(0, rest.rfind(';')));
    const std::size_t open = FindUnescaped(rest, '(');
    variable.name = UnescapeName(rest.substr(0, open));
    if (open != std::string::npos)
        variable.dimensions = SplitNames(rest.substr(open + 1, rest.rfind(')') - open - 1));
    group.variables.push_back(variable);
}

// The type of a number as ncdump writes it, from its suffix.
std::string NumberType(const std::string& value) {
    // The order matters: "5ULL" also ends with "LL" and would be taken for int64 if that suffix
    // were tried first.
    static const std::vector<std::pair<std::string, std::string>> suffixes = {
        {"ULL", "uint64"}, {"LL", "int64"}, {"UB", "ubyte"}, {"US", "ushort"},
        {"U", "uint"},     {"b", "byte"},   {"s", "short"},  {"f", "float"}};
    for (const auto& [suffix, type] : suffixes) {
        if (value.size() > suffix.size() && value.ends_with(suffix)) return type;
    }
    // Without a suffix, a point or an exponent makes the number a double: "1." and "1e+20" are
    // doubles, "7" is an int.
    return value.find_first_of(".eE") != std::string::npos ? "double" : "int";
}
}  // namespace

// The section tells how a plain line is read, and it is cleared whenever a group opens or closes,
// so that no group inherits the section of another.
NcdumpFile ReadNcdumpHeader(const std::string& path) {
    std::istringstream in(RunNcdump(path));
    NcdumpFile file;
    std::vector<std::size_t> open;  // indexes of the groups being read, innermost last
    std::string section;
    std::string line;
    std::string statement;
    while (std::getline(in, line)) {
        const std::string text = Trim(line);
        if (!statement.empty()) {  // an attribute continued from the line before
            // The pieces are joined until one ends with " ;", and only then is the attribute read.
            // Until that happens no line is tested for being a heading or a group.
            statement += " " + text;
            if (statement.ends_with(" ;"))
                ReadAttribute(std::exchange(statement, {}), file.groups[open.back()]);
            continue;
        }
        if (text.empty()) continue;
        if (text.rfind("netcdf ", 0) == 0) {
            file.groups.push_back({"/", "/", {}, {}, {}});
            open.push_back(0);
        } else if (text.rfind("group: ", 0) == 0) {
            const std::string name = UnescapeName(Trim(text.substr(7, text.rfind('{') - 7)));
            // This reference points into the vector that grows on the next line. The new group's
            // full name is built from it before the vector can reallocate, and it must not be used
            // afterwards. A group "b" inside "/a" becomes "/a/b", while a child of the root gets
            // no second slash.
            const std::string& parent = file.groups[open.back()].fullName;
            file.groups.push_back({(parent == "/" ? "/" : parent + "/") + name, name, {}, {}, {}});
            open.push_back(file.groups.size() - 1);
            section.clear();
        } else if (text.rfind("} // group ", 0) == 0 || text == "}") {
            open.pop_back();
            section.clear();
        } else if (text == "types:" || text == "dimensions:" || text == "variables:") {
            // Lines under "types:" match none of the branches for dimensions and variables, so
            // type definitions are passed over.
            section = text;
        } else if (text == "// global attributes:") {
            // Global attributes are read by the same branch as those of variables, which also
            // works for a file that has no variables section.
            section = "variables:";
        } else if (section == "dimensions:") {
            ReadDimension(text, file.groups[open.back()]);
        } else if (section == "variables:" && text.find(" = ") != std::string::npos &&
                   FindUnescaped(text, ':') < text.find(" = ")) {
            // An unescaped colon before the first " = " marks an attribute; other lines of this
            // section are read as variable declarations.
            statement = text;
            if (statement.ends_with(" ;"))
                ReadAttribute(std::exchange(statement, {}), file.groups[open.back()]);
        } else if (section == "variables:") {
            ReadVariable(text, file.groups[open.back()]);
        }
    }
    // Numbers without a declared type take it from their suffix.
    for (auto& group : file.groups) {
        for (auto& a : group.attributes) {
            // The first value is enough, since the values of one attribute share a type. Texts and
            // attributes with a declared type already have theirs.
            if (a.type.empty()) a.type = NumberType(a.values.front());
        }
        for (auto& variable : group.variables) {
            for (auto& a : variable.attributes) {
                if (a.type.empty()) a.type = NumberType(a.values.front());
            }
        }
    }
    return file;
}

namespace {
// Applied to finished cells, so it also removes the quotes that ValueText adds: 'units = "m"'
// becomes "units = m".
std::string Clean(std::string text) {
    std::erase_if(text, [](char c) { return c == '"' || c == '\n' || c == '\t' || c == '\r'; });
    return text;
}

std::string Join(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) text += (i ? separator : "") + items[i];
    return text;
}

std::string Printf(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The value as the description shows it: "%g" for floating-point numbers, decimal integers, quoted texts,
// values of user-defined types as ncdump writes them.
std::string ValueText(const std::string& type, const std::string& value) {
    // A text is cut at its first zero byte; without one, the whole text is kept.
    if (type == "char" || type == "string") return "\"" + value.substr(0, value.find('\0')) + "\"";
    if (!kAtomicTypes.contains(type)) return value;  // a user-defined value, as ncdump writes it
    // The number is rounded to float before it is formatted, as the stored value is. The
    // conversion stops at the suffix, so "1.5f" gives 1.5.
    if (type == "float") return Printf("%g", static_cast<double>(std::strtof(value.c_str(), nullptr)));
    if (type == "double") return Printf("%g", std::strtod(value.c_str(), nullptr));
    // Unsigned types are converted separately because large uint64 values do not fit a signed
    // 64-bit integer. The suffix is dropped here too: "255UB" gives "255".
    if (type.front() == 'u') return std::to_string(std::stoull(value));
    return std::to_string(std::stoll(value));
}

std::string ValueList(const NcdumpAttribute& attribute) {
    std::vector<std::string> texts;
    if (attribute.type == "char") {
        // The pieces are joined first, so that the text gets one pair of quotes and the cut at a
        // zero byte applies to the whole of it.
        texts.push_back(ValueText("char", Join(attribute.values, "")));
    } else {
        for (const auto& value : attribute.values) texts.push_back(ValueText(attribute.type, value));
    }
    return Join(texts, ",");
}

// Names in the order of the file's maps (bytes), then by name without regard to case, keeping that order for
// names equal but for case.
template <class Item>
void SortByName(std::vector<Item>& items) {
    // The names "b", "B", "a" become "B", "a", "b" here, and "a", "B", "b" after the second sort.
    // That one must be stable too, or the order of "B" and "b" would be lost.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.name < b.name; });
    auto lower = [](std::string s) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which bytes above 127 can be where char is signed.
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item& a, const Item& b) { return lower(a.name) < lower(b.name); });
}

ExpectedTable DimensionsTable(const NcdumpGroup& group) {
    ExpectedTable table{"Dimensions", {"Dimension", "Size", "Variables"}, {}};
    auto dimensions = group.dimensions;
    SortByName(dimensions);
    for (const auto& dimension : dimensions) {
        // Collects the variables of this group that use the dimension. A variable that names it
        // twice is still listed once.
        std::vector<std::string> names;
        for (const auto& variable : group.variables) {
            if (std::find(variable.dimensions.begin(), variable.dimensions.end(), dimension.name) !=
                variable.dimensions.end()) {
                names.push_back(variable.name);
            }
        }
        // Plain byte order is used here, not the order of SortByName. The sort must come before
        // std::unique, which removes only neighbouring duplicates.
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        table.rows.push_back(
            {Clean(dimension.name), std::to_string(dimension.size), Clean(Join(names, ", "))});
    }
    return table;
}

ExpectedTable VariablesTable(const NcdumpGroup& group) {
    ExpectedTable table{"Variables", {"Variable", "Data Type", "Dimensions", "Attributes"}, {}};
    auto variables = group.variables;
    SortByName(variables);
    for (auto& variable : variables) {
        // Attributes of a variable are sorted by bytes alone, so "Z" comes before "a", whereas the
        // variables and the global attributes are sorted without regard to case.
        std::stable_sort(variable.attributes.begin(), variable.attributes.end(),
                         [](const auto& a, const auto& b) { return a.name < b.name; });
        std::vector<std::string> attributes;
        for (const auto& attribute : variable.attributes) {
            const std::string values = ValueList(attribute);
            // An empty char text is not empty at this point, since it still has its two quotes; it
            // ends up as the name followed by " = " and nothing more.
            attributes.push_back(values.empty() ? attribute.name : attribute.name + " = " + values);
        }
        table.rows.push_back({Clean(variable.name), variable.type, Clean(Join(variable.dimensions, ", ")),
                              Clean(Join(attributes, ", "))});
    }
    return table;
}

ExpectedTable GlobalAttributesTable(const NcdumpGroup& group) {
    ExpectedTable table{"Global Attributes", {"Attribute Name", "Attribute Value"}, {}};
    auto attributes = group.attributes;
    SortByName(attributes);
    for (const auto& attribute : attributes)
        table.rows.push_back({Clean(attribute.name), Clean(ValueList(attribute))});
    return table;
}
}  // namespace

std::vector<ExpectedTable> ExpectedTables(const NcdumpFile& file) {
    std::vector<const NcdumpGroup*> groups;
    // The pointers refer to the caller's groups, so sorting them moves no group and leaves the
    // file unchanged.
    for (const auto& group : file.groups) groups.push_back(&group);
    std::stable_sort(groups.begin(), groups.end(),
                     [](const NcdumpGroup* a, const NcdumpGroup* b) { return a->shortName < b->shortName; });

    std::vector<ExpectedTable> tables;
    // A file with only the root group gets no list of groups.
    if (groups.size() > 1) {
        ExpectedTable list{"Groups", {"Name"}, {}};
        for (const auto* group : groups) list.rows.push_back({Clean(group->fullName)});
        tables.push_back(list);
    }
    for (const auto* group : groups) {
        std::vector<ExpectedTable> own = {DimensionsTable(*group), VariablesTable(*group),
                                          GlobalAttributesTable(*group)};
        // Tables without rows are left out, and a group left with none gets no heading either.
        std::erase_if(own, [](const ExpectedTable& t) { return t.rows.empty(); });
        if (own.empty()) continue;
        // The heading of a group is a table with a title but no columns or rows. The root's tables
        // stand without one.
        if (group->fullName != "/") tables.push_back({"Group:  " + Clean(group->fullName), {}, {}});
        tables.insert(tables.end(), own.begin(), own.end());
    }
    return tables;
}
