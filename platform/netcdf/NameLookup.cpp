#include "platform/netcdf/NameLookup.h"

#include "platform/runtime/String.h"

NameLookup::Match NameLookup::Find(const std::vector<std::string>& names, std::string_view wanted) {
    Match match;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == wanted) {
            match.index = static_cast<int>(i);
            match.name = names[i];
            return match;
        }
    }
    const String text(wanted);
    for (size_t i = 0; i < names.size(); ++i) {
        if (String::CompareNoCase(String(names[i]).View(), text.View()) != 0) continue;
        if (match.name.empty()) {
            match.index = static_cast<int>(i);
            match.name = names[i];
        } else if (names[i] != match.name) {
            match.index = -1;
            match.otherName = names[i];
            return match;
        }
    }
    return match;
}

std::string NameLookup::Match::Refusal(std::string_view kind, std::string_view wanted) const {
    const std::string what(kind);
    if (Ambiguous())
        return "\"" + std::string(wanted) + "\" could be " + what + " \"" + name + "\" or \"" + otherName +
               "\": write the name as the file has it";
    return "no " + what + " \"" + std::string(wanted) + "\"";
}
