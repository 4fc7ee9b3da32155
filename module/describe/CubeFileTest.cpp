#include "module/describe/CubeFileTest.h"

#include <netcdf.h>

#include "module/describe/AttributeValues.h"
#include "platform/runtime/String.h"

bool IsCubeFile(int ncid) {
    const AttributeLocation at{ncid, NC_GLOBAL, "description"};
    nc_type type = NC_NAT;
    std::size_t length = 0;
    // NetCDF-C: netcdf-cxx4's NcGroup::getAtt would list every root attribute to find this one.
    const int status = nc_inq_att(at.group, at.variable, at.name.c_str(), &type, &length);
    if (status == NC_ENOTATT) return false;
    CheckNetCDF(status);
    std::vector<Variant> values;
    if (!ReadAttributeValues(at, type, length, values) || values.empty() || values[0].Type() != VT_BSTR)
        return false;
    const String text(values[0].Get().bstrVal);
    return text.CompareNoCase(u"Chronotope Survey Cube") == 0 ||
           text.CompareNoCase(u"Chronotope Survey Panel Cube") == 0;
}
