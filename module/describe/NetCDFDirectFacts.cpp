#include "module/describe/NetCDFDirectFacts.h"

#include <netcdf.h>

void CheckNetCDF(int status) {
    if (status != NC_NOERR)
        throw netCDF::exceptions::NcException(status, nc_strerror(status), __FILE__, __LINE__);
}

AttributeLocation LocationOf(const netCDF::NcAtt& attribute) {
    AttributeLocation location{attribute.getParentGroup().getId(), NC_GLOBAL, attribute.getName()};
    if (const auto* ofVariable = dynamic_cast<const netCDF::NcVarAtt*>(&attribute)) {
        location.variable = ofVariable->getParentVar().getId();
    }
    return location;
}

void AttributeTypeAndLength(const AttributeLocation& attribute, nc_type* type, std::size_t* length) {
    CheckNetCDF(nc_inq_att(attribute.group, attribute.variable, attribute.name.c_str(), type, length));
}

std::string VariableTypeName(const netCDF::NcVar& variable) {
    const int group = variable.getParentGroup().getId();
    nc_type type = NC_NAT;
    CheckNetCDF(nc_inq_vartype(group, variable.getId(), &type));
    char name[NC_MAX_NAME + 1] = {};
    CheckNetCDF(nc_inq_type(group, type, name, nullptr));
    return name;
}

std::string GroupFullName(const netCDF::NcGroup& group) {
    std::size_t length = 0;
    CheckNetCDF(nc_inq_grpname_full(group.getId(), &length, nullptr));
    std::string name(length + 1, '\0');  // with room for the terminator NetCDF-C writes
    CheckNetCDF(nc_inq_grpname_full(group.getId(), &length, name.data()));
    name.resize(length);
    return name;
}
