#pragma once
// The chosen variables of a run in the order of their output fields: the label (the field's alias, by which
// the writers find the field) and the variable's name (by which the cursor reads it).

#include <string>
#include <utility>
#include <vector>

using VariableFieldMap = std::vector<std::pair<std::string, std::string>>;
