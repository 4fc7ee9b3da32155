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

// The text of a number, or null when the table has none.
const OLECHAR* FindModuleString(unsigned id);

}  // namespace vorn
