#include "module/describe/CubeFileTest.h"

#include "module/describe/AttributeValues.h"
#include "platform/runtime/String.h"

namespace {
bool IsCubeDescription(const netCDF::NcAtt& attribute) {
    std::vector<Variant> values;
    if (!ReadAttributeValues(attribute, values) || values.empty() || values[0].Type() != VT_BSTR)
        return false;
    const String text(values[0].Get().bstrVal);
    return text.CompareNoCase(u"Chronotope Survey Cube") == 0 ||
           text.CompareNoCase(u"Chronotope Survey Panel Cube") == 0;
}
}  // namespace

bool IsCubeFile(const netCDF::NcFile& file) {
    // The file object is its root group.
    for (const auto& [name, attribute] : file.getAtts(netCDF::NcGroup::Current)) {
        if (!attribute.isNull() && name == "description" && IsCubeDescription(attribute)) return true;
    }
    return false;
}
