/*
 * Compares names without regard to case and words the message for a failed lookup.
 */
#include "platform/netcdf/NameLookup.h"

#include "platform/runtime/String.h"

bool NameLookup::SameWithoutCase(std::string_view a, std::string_view b) {
    return String::CompareNoCase(String(a).View(), String(b).View()) == 0;
}

std::string NameLookup::Match::Refusal(std::string_view kind, std::string_view wanted) const {
    const std::string what(kind);
    // The index is -1 in both cases, so only otherName tells ambiguous from missing.
    if (Ambiguous())
        return "\"" + std::string(wanted) + "\" could be " + what + " \"" + name + "\" or \"" + otherName +
               "\": write the name as the file has it";
    return "no " + what + " \"" + std::string(wanted) + "\"";
}
