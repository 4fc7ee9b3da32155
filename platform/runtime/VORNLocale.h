#pragma once
// The localized resource module of a module: a shared library beside it that holds its string table in the
// user's language, at "<module folder>/<language>/<module file name without .so>.res.so", for example
// lib/de_DE/libncgp_tools.res.so, then lib/de/libncgp_tools.res.so. The language is the first set one of
// LC_ALL, LC_MESSAGES and LANG ("de_DE.UTF-8@euro" tries "de_DE", then "de"); "C" and "POSIX" mean none. Only
// language names of letters, digits and one '_' are used, so the environment cannot point elsewhere in the
// file system.

#include <string>
#include <vector>

#include "platform/com/ModuleServices.h"

namespace VORNLocale {
// The resource module loaded (give it back with FreeLibrary), or null when there is none: the normal case, in
// which the module's own string table serves.
HMODULE LoadLocalizedRes(HMODULE module);
// The language folders tried, in order (empty when the environment names no language).
std::vector<std::string> CandidateLanguages();
}  // namespace VORNLocale
