/*
 * Asks NetCDF-C for types by group id, variable id and name, and turns a status other than
 * NC_NOERR into a netcdf-cxx4 exception.
 */
#include "module/describe/NetCDFTypeFacts.h"

#include <netcdf.h>

namespace {
void Check(int status) {
    if (status != NC_NOERR)
        throw netCDF::exceptions::NcException(status, nc_strerror(status), __FILE__, __LINE__);
}

int VariableIdOf(const netCDF::NcAtt& attribute) {
    if (const auto* ofVariable = dynamic_cast<const netCDF::NcVarAtt*>(&attribute)) {
        return ofVariable->getParentVar().getId();
    }
    // Not a variable's attribute, so it belongs to the group; NetCDF-C takes NC_GLOBAL in place of
    // a variable id.
    return NC_GLOBAL;
}
}  // namespace

nc_type AttributeTypeId(const netCDF::NcAtt& attribute) {
    nc_type type = NC_NAT;
    Check(nc_inq_atttype(attribute.getParentGroup().getId(), VariableIdOf(attribute),
                         attribute.getName().c_str(), &type));
    return type;
}

std::string VariableTypeName(const netCDF::NcVar& variable) {
    const int group = variable.getParentGroup().getId();
    nc_type type = NC_NAT;
    Check(nc_inq_vartype(group, variable.getId(), &type));
    // NC_MAX_NAME leaves out the closing zero, hence one more.
    char name[NC_MAX_NAME + 1] = {};
    Check(nc_inq_type(group, type, name, nullptr));
    return name;
}
