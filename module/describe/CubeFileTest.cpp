/*
 * Decides whether a file is a space time cube by comparing its root description attribute with two
 * fixed titles. One path asks NetCDF-C for the attribute, the other walks a classic file's kept
 * header, and both end in the same comparison. A missing attribute, or one without text, means no
 * cube.
 */
#include "module/describe/CubeFileTest.h"

#include <netcdf.h>

#include <string>
#include <string_view>

#include "module/describe/AttributeValues.h"
#include "platform/runtime/String.h"
#include "platform/runtime/String816.h"

namespace {
bool IsCubeDescription(const String& text) {
    return text.CompareNoCase(u"Chronotope Survey Cube") == 0 ||
           text.CompareNoCase(u"Chronotope Survey Panel Cube") == 0;
}
}  // namespace

bool IsCubeFile(int ncid) {
    const AttributeLocation at{ncid, NC_GLOBAL, "description"};
    nc_type type = NC_NAT;
    std::size_t length = 0;
    // NetCDF-C: netcdf-cxx4's NcGroup::getAtt would list every root attribute to find this one.
    const int status = nc_inq_att(at.group, at.variable, at.name.c_str(), &type, &length);
    if (status == NC_ENOTATT) return false;
    CheckNetCDF(status);
    std::vector<Variant> values;
    // Numbers and user-defined types give no VT_BSTR as first value and end here; of several
    // strings only the first is compared.
    if (!ReadAttributeValues(at, type, length, values) || values.empty() || values[0].Type() != VT_BSTR)
        return false;
    return IsCubeDescription(String(values[0].Get().bstrVal));
}

bool IsCubeHeader(const ncio::ClassicHeaderAttributes& header) {
    const long long count = header.Count(NC_GLOBAL);
    for (int number = 0; number < count; ++number) {
        const auto& entry = *header.Find(NC_GLOBAL, number);
        if (header.Name(entry) != "description") continue;
        // The first attribute of that name decides: a wrong type ends the search, and no later
        // duplicate is tried.
        if (entry.type != NC_CHAR || entry.length < 1) return false;
        // A char attribute is one text, up to its first zero byte.
        std::string_view chars(header.Chars(entry), static_cast<std::size_t>(entry.length));
        chars = chars.substr(0, chars.find('\0'));
        return IsCubeDescription(String(String816(chars).Str()));
    }
    return false;
}
