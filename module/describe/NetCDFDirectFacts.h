#pragma once
// Facts that the description reads from NetCDF-C directly, where netcdf-cxx4 4.3.1 gets them wrong: it looks
// user-defined types up in process-wide state that closing any NcFile resets, and over the id that ncio
// opened NcVar::getType and NcAtt::getType throw for every enum, compound, vlen or opaque type
// (NcAtt::getType can also hand back a type with an unset id); NcGroup::getName(true) frees the full name
// with the wrong delete. The calls below ask the open file itself. The caller holds ncio's NcLock.

#include <netcdf.h>

#include <cstddef>
#include <string>

// Where an attribute is: its group, its variable (NC_GLOBAL for a group attribute) and its name.
struct AttributeLocation {
    int group = 0;
    int variable = 0;
    std::string name;
};

// The name of a type as seen from a group: "float", "string", ... for atomic types, the type's own name for
// user-defined ones. UTF-8, as the file holds it.
std::string TypeName(int group, nc_type type);
// The name of the type of a group's variable, as TypeName gives it.
std::string VariableTypeName(int group, int variable);

// The full name of a group ("/" for the root, "/b/a" below it), UTF-8.
std::string GroupFullName(int group);

// Throws std::runtime_error with NetCDF-C's text for a status other than NC_NOERR.
void CheckNetCDF(int status);
