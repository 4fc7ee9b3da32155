#pragma once
// The module's string table: parameter labels, column headings and colour-scheme names, by number.

#include <cstddef>

#include "platform/com/ModuleServices.h"
#include "platform/com/Types.h"

namespace vorn {

struct ModuleString {
    unsigned id;
    const OLECHAR* text;
};

// The localized resource module that holds the string table, or the module itself when there is none; set by
// the module's entry at load time.
extern HINSTANCE ResourceModuleHandle;

// The table in ascending order of number.
const ModuleString* ModuleStringTable(std::size_t* count);

// The text of a number from the localized resource module when there is one, else from the module's own
// table; null when neither has it. The text stays valid while the module is loaded.
const OLECHAR* FindModuleString(unsigned id);

}  // namespace vorn
