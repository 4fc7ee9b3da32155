#pragma once
// How a variable is shown: its description in the choice lists ("temp (sea temperature, K)"), its label as
// a field alias ("sea_water_temperature (temp)"), and the field type it is written as.

#include <string>

#include "platform/dsg/Variable.h"
#include "platform/features/Field.h"

std::string VariableDescription(const VornDSG::Variable& variable);
std::string VariableLabel(const VornDSG::Variable& variable);
// Unsigned 32-bit and 64-bit integers get 64-bit fields, so that no value is cut; unsigned 16-bit ones,
// which the reader delivers as signed 32-bit values, 32-bit fields. Throws
// std::runtime_error "unrecognized nc var type" for a type no field holds.
features::FieldType FieldTypeFromVariable(const VornDSG::Variable& variable);
