#pragma once
// Reading the values of a NetCDF attribute into automation values: one value per element for numbers, one
// text for a char attribute, one text per string of a string attribute, and empty values for user-defined
// types.

#include <netcdf>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Variant.h"

// Replaces values with the attribute's values. False for a null attribute or one without values. NetCDF
// errors are thrown as netCDF::exceptions::NcException.
bool ReadAttributeValues(const netCDF::NcAtt& attribute, std::vector<Variant>& values);

// The values as the description shows them: FormatValueList of the values for atomic types; for user-defined
// types each element as ncdump writes it (enum member names, opaque as 0X hex, vlen and compound as {a, b}),
// joined with ",". Nothing for a null attribute or one without values.
std::optional<std::u16string> AttributeValueText(const netCDF::NcAtt& attribute);
