/*
 * Wraps NetCDF-C inquiries so that a failing status becomes an exception and the names come back
 * as strings.
 */
#include "module/describe/NetCDFDirectFacts.h"

#include <stdexcept>

void CheckNetCDF(int status) {
    if (status != NC_NOERR) throw std::runtime_error(nc_strerror(status));
}

std::string TypeName(int group, nc_type type) {
    // NC_MAX_NAME does not count the terminator, hence the extra byte.
    char name[NC_MAX_NAME + 1] = {};
    CheckNetCDF(nc_inq_type(group, type, name, nullptr));
    return name;
}

std::string VariableTypeName(int group, int variable) {
    nc_type type = NC_NAT;
    CheckNetCDF(nc_inq_vartype(group, variable, &type));
    return TypeName(group, type);
}

std::string GroupFullName(int group) {
    std::size_t length = 0;
    // The first call asks for the length alone, so that the second has a buffer large enough.
    CheckNetCDF(nc_inq_grpname_full(group, &length, nullptr));
    std::string name(length + 1, '\0');  // with room for the terminator NetCDF-C writes
    CheckNetCDF(nc_inq_grpname_full(group, &length, name.data()));
    name.resize(length);
    return name;
}
