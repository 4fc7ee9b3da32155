#pragma once
// String tables of modules. A module registers its table at load time, keyed by its module handle
// (ModuleFromAddress of one of its own functions), and removes it when it unloads; LoadStringW then reads
// texts of that handle by number. The registry keeps its own copy of the texts.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/ModuleServices.h"
#include "platform/com/Types.h"

namespace StringTableRegistry {
// Replaces the table of the module. Entries with the same number: the last one counts.
void Register(HMODULE module, std::vector<std::pair<UINT, std::u16string>> table);
// Any array of records with members `id` and `text` (a null text is the empty text).
template <class Entry>
void Register(HMODULE module, const Entry* entries, std::size_t count) {
    std::vector<std::pair<UINT, std::u16string>> table;
    table.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        table.emplace_back(static_cast<UINT>(entries[i].id), entries[i].text ? entries[i].text : u"");
    Register(module, std::move(table));
}
void Unregister(HMODULE module);
// The whole text of a number, or nothing when the module or the number is unknown.
std::optional<std::u16string> Lookup(HMODULE module, UINT id);
}  // namespace StringTableRegistry

// Copies the text of number `id` of the module's table into buffer (`size` characters, terminator included)
// and returns its length. A text longer than the buffer is cut to size - 1 characters, terminated, and the
// last error is set to ERROR_INSUFFICIENT_BUFFER (StringTableRegistry::Lookup gives the whole text). With
// size 0, buffer is taken as a `const OLECHAR**` that receives a read-only pointer to the text, valid while
// the table stays registered, and the result is the text's length. An unknown module or number gives 0 with
// last error ERROR_RESOURCE_NAME_NOT_FOUND; a null buffer gives 0 with ERROR_INVALID_PARAMETER.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);

inline constexpr LONG ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
