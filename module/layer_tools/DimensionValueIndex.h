#pragma once
// Where a row's value lies along a dimension, found as validation finds it (the data source's matching of
// value texts, dates included).

#include <string>
#include <vector>

#include "platform/netcdf/INetCDFWorkspace.h"
#include "platform/runtime/BString.h"

// The position of value text `value` along `dimension`; -1 when the dimension has no such value.
LONG DimensionValuePosition(INetCDFWorkspace* workspace, const BString& dimension, const BString& value);

// The position of `value` on the constrained data set `workspace`, which holds exactly the values of
// `candidates` (the row's list narrowed to its range). 0 without a workspace; -1 when the list is empty or
// holds no such value.
LONG FindDimensionValueIndex(INetCDFWorkspace* workspace, const BString& dimension, const BString& value,
                             const std::vector<std::string>& candidates);
