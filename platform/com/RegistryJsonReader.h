#pragma once
// A quick reader of the registry file for the JSON that the registry writes: objects, strings of ASCII text
// with the simple escapes, and unsigned integers. Anything else (another kind of value, a \u escape, a byte
// above 0x7F, a repeated member, malformed text) is left to nlohmann's parser, so that what is read never
// depends on which of the two read it; nlohmann's lexer costs more than the rest of a small run's registry
// work together.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

// The document, or nothing when it is not within what this reader takes.
std::optional<nlohmann::json> ReadRegistryJson(std::string_view text);
