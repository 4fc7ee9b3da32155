#pragma once
// Type facts that are read from NetCDF-C directly. netcdf-cxx4 4.3.1 looks user-defined types up in
// process-wide state that closing any NcFile resets, after which NcVar::getType and NcAtt::getType throw for
// every enum, compound, vlen or opaque type (and NcAtt::getType can hand back a type with an unset id); the C
// calls below ask the open file itself.

#include <netcdf>
#include <string>

// Where an attribute is: its group, its variable (NC_GLOBAL for a group attribute) and its name.
struct AttributeLocation {
    int group = 0;
    int variable = 0;
    std::string name;
};
AttributeLocation LocationOf(const netCDF::NcAtt& attribute);

// The NetCDF type number and the length of an attribute, in one look-up.
void AttributeTypeAndLength(const AttributeLocation& attribute, nc_type* type, std::size_t* length);

// The name of a variable's type: "float", "string", ... for atomic types, the type's own name for
// user-defined ones. UTF-8, as the file holds it.
std::string VariableTypeName(const netCDF::NcVar& variable);

// The full name of a group ("/" for the root, "/b/a" below it), UTF-8.
std::string GroupFullName(const netCDF::NcGroup& group);

// Throws netCDF::exceptions::NcException for a NetCDF-C status other than NC_NOERR.
void CheckNetCDF(int status);
