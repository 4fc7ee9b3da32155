#pragma once
// Reading the values of a NetCDF attribute into automation values: one value per element for numbers, one
// text for a char attribute, one text per string of a string attribute, and empty values for user-defined
// types. The caller holds ncio's NcLock; NetCDF errors are thrown as std::runtime_error (CheckNetCDF).
//
// The values are read with NetCDF-C: every NcAtt::getValues overload of netcdf-cxx4 4.3.1 first asks
// NcAtt::getType, which throws for user-defined types (NetCDFDirectFacts.h) and finds the attribute by name
// once more for every attribute read.

#include <netcdf.h>

#include <optional>
#include <string>
#include <vector>

#include "module/describe/NetCDFDirectFacts.h"
#include "platform/ncio/ClassicHeaderAttributes.h"
#include "platform/runtime/Variant.h"

// Replaces values with the values of the attribute, which has the given type and length. False for an
// attribute without values.
bool ReadAttributeValues(const AttributeLocation& attribute, nc_type type, std::size_t length,
                         std::vector<Variant>& values);

// The values as the description shows them: FormatValueList of the values for atomic types; for user-defined
// types each element as ncdump writes it (enum member names, opaque as 0X hex, vlen and compound as {a, b}),
// joined with ",". UTF-8; nothing for an attribute without values.
std::optional<std::string> AttributeValueText(const AttributeLocation& attribute, nc_type type,
                                              std::size_t length);
// The same text for an attribute of a classic file, from its values as the header holds them.
std::optional<std::string> AttributeValueText(const ncio::ClassicHeaderAttributes& header,
                                              const ncio::ClassicHeaderAttributes::Entry& entry);
