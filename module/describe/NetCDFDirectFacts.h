#pragma once
// Facts of the open file that the description shows by name: types (enum, compound, vlen and opaque types by
// the name the file gives them) and full group names. The caller holds ncio's NcLock.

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
