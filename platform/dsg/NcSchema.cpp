/*
 * Looks up and edits named items in one file's in-memory metadata. Lenient lookups prefer an exact
 * match and then ignore case, while strict ones accept exact names only. Results are positions or
 * pointers into the vectors, so adding or erasing items can make earlier ones stale.
 */
#include "platform/dsg/NcSchema.h"

#include <cctype>

namespace VornNetCDFDSG {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast is needed because tolower is undefined for negative values, which a plain char
        // can hold for bytes above 127. Comparison is byte by byte.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string ToLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

namespace {

// Two passes let an exact match win over an earlier one that differs in case: among "TIME" and
// "time", looking up "time" gives 1, not 0. Within a pass the first match wins.
template <typename Items>
int FindNamed(const Items& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) return static_cast<int>(i);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (EqualsNoCase(items[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

std::string NcAttribute::Text() const {
    if (type == NC_CHAR) return text;
    if (type != NC_STRING) return {};
    std::string out;
    for (const std::string& s : strings) {
        // A blank goes in only once there is text, so leading empty strings add nothing but later
        // ones do: "", "a", "", "b" gives "a", two blanks, "b".
        if (!out.empty()) out += ' ';
        out += s;
    }
    return out;
}

std::optional<long double> NcAttribute::Number(size_t i) const {
    // Text attributes hold no numbers, so they give nullopt as well without a type check.
    if (i >= numbers.size()) return std::nullopt;
    return numbers[i];
}

int FindByName(const std::vector<NcAttribute>& atts, std::string_view name) {
    for (size_t i = 0; i < atts.size(); ++i) {
        if (atts[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const NcAttribute* NcVariableInfo::Att(std::string_view attName) const {
    const int i = FindNamed(atts, attName);
    return i < 0 ? nullptr : &atts[static_cast<size_t>(i)];
}

NcAttribute* NcVariableInfo::MutableAtt(std::string_view attName) {
    const int i = FindNamed(atts, attName);
    return i < 0 ? nullptr : &atts[static_cast<size_t>(i)];
}

std::string NcVariableInfo::AttText(std::string_view attName) const {
    const NcAttribute* a = Att(attName);
    return a ? a->Text() : std::string();
}

// The match may ignore case, and the whole attribute is replaced, name included: setting "Units"
// over "units" leaves one attribute spelled "Units".
void NcVariableInfo::SetAtt(NcAttribute att) {
    if (NcAttribute* existing = MutableAtt(att.name)) {
        *existing = std::move(att);
    } else {
        atts.push_back(std::move(att));
    }
}

bool NcVariableInfo::RemoveAtt(std::string_view attName) {
    const int i = FindNamed(atts, attName);
    if (i < 0) return false;
    atts.erase(atts.begin() + i);
    return true;
}

int NcSchema::FindVar(std::string_view name) const {
    return FindNamed(vars, name);
}

int NcSchema::FindVarExact(std::string_view name) const {
    for (size_t i = 0; i < vars.size(); ++i) {
        if (vars[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int NcSchema::FindDimExact(std::string_view name) const {
    for (size_t i = 0; i < dims.size(); ++i) {
        // Removed dimensions are skipped but still count towards the index, which keeps the result
        // valid for NcVariableInfo::dims.
        if (!dims[i].removed && dims[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Same two passes as FindNamed, written out because removed dimensions must not match in either.
int NcSchema::FindDim(std::string_view name) const {
    for (size_t i = 0; i < dims.size(); ++i) {
        if (!dims[i].removed && dims[i].name == name) return static_cast<int>(i);
    }
    for (size_t i = 0; i < dims.size(); ++i) {
        if (!dims[i].removed && EqualsNoCase(dims[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

const NcAttribute* NcSchema::Global(std::string_view name) const {
    const int i = FindNamed(globals, name);
    return i < 0 ? nullptr : &globals[static_cast<size_t>(i)];
}

std::string NcSchema::GlobalText(std::string_view name) const {
    const NcAttribute* a = Global(name);
    return a ? a->Text() : std::string();
}

}  // namespace VornNetCDFDSG
