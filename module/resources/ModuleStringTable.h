#pragma once
// The module's string table: parameter labels, column headings and colour-scheme names, by number.

#include <cstddef>

#include "platform/com/Types.h"

namespace vorn {

struct ModuleString {
    unsigned id;
    const OLECHAR* text;
};

// The table in ascending order of number.
const ModuleString* ModuleStringTable(std::size_t* count);

// The text of a number from the localized resource module when there is one, else from the module's own
// table; null when neither has it. The text stays valid while the module is loaded.
const OLECHAR* FindModuleString(unsigned id);

}  // namespace vorn
