#pragma once
// What `ncgp help TOOL` shows of each parameter: its description (name, label, direction, type, kind,
// default, choices), numbered in parameter order. After the given values were validated (`help TOOL
// name=value...`), a parameter's value is shown as its "value" rather than as a default, and its choices are
// those validation filled in.

#include "cli/ToolParameters.h"
#include "nlohmann/json.hpp"

namespace ncgp {

// Prints the descriptions, each following line of one indented under its first.
void PrintParameterHelp(const ToolParameters& parameters, bool validated);
// The descriptions as objects of their properties.
nlohmann::json ParameterHelpJson(const ToolParameters& parameters, bool validated);

}  // namespace ncgp
