#pragma once
// Type facts that are read from NetCDF-C directly. netcdf-cxx4 4.3.1 looks user-defined types up in
// process-wide state that closing any NcFile resets, after which NcVar::getType and NcAtt::getType throw for
// every enum, compound, vlen or opaque type (and NcAtt::getType can hand back a type with an unset id); the C
// calls below ask the open file itself.

#include <netcdf>
#include <string>

// The NetCDF type number of an attribute.
nc_type AttributeTypeId(const netCDF::NcAtt& attribute);
// The name of a variable's type: "float", "string", ... for atomic types, the type's own name for
// user-defined ones. UTF-8, as the file holds it.
std::string VariableTypeName(const netCDF::NcVar& variable);
