/*
 * Derives the display texts and the field type from a variable's metadata. Both texts prefer the
 * standard name, then the long name; the description leads with the variable's own name, while the
 * label puts it last.
 */
#include "module/dsg_tools/DsgVariableText.h"

#include <netcdf.h>

#include <stdexcept>

std::string VariableDescription(const VornDSG::Variable& variable) {
    const std::string name = variable.Name();
    const std::string units = variable.TryUnitsString();
    std::string description = variable.StandardName();
    if (description.empty()) description = variable.LongName();
    // A missing part takes its punctuation with it: a variable depth with nothing but units gives
    // "depth (m)".
    if (!description.empty() && !units.empty()) return name + " (" + description + ", " + units + ")";
    if (!description.empty()) return name + " (" + description + ")";
    if (!units.empty()) return name + " (" + units + ")";
    return name;
}

std::string VariableLabel(const VornDSG::Variable& variable) {
    std::string label = variable.StandardName();
    if (label.empty()) label = variable.LongName();
    if (label.empty()) return variable.Name();
    return label + " (" + variable.Name() + ")";
}

features::FieldType FieldTypeFromVariable(const VornDSG::Variable& variable) {
    using features::FieldType;
    // Asked before the switch, which has no case for strings and would throw.
    if (variable.IsString() || variable.IsStringScalar() || variable.UnpackedType() == NC_CHAR)
        return FieldType::Text;
    switch (variable.UnpackedType()) {
        case NC_BYTE:
        case NC_SHORT:
        case NC_UBYTE:
            // A signed 16-bit field holds an unsigned byte's 255, but not an unsigned short's
            // 65535, which therefore belongs to the next group.
            return FieldType::SmallInteger;
        case NC_USHORT:  // the reader delivers these as signed 32-bit values
        case NC_INT:
            return FieldType::Integer;
        case NC_UINT:
        case NC_INT64:
        case NC_UINT64:
            return FieldType::BigInteger;
        case NC_FLOAT:
            return FieldType::Single;
        case NC_DOUBLE:
            return FieldType::Double;
        default:
            throw std::runtime_error("unrecognized nc var type");
    }
}
