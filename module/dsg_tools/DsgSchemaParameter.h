#pragma once
// The output-schema parameter of the profiles and trajectories tools: its keyword's code, and the emptying
// of the table parameters on the validation that sees the schema changed to one without a table.

#include <initializer_list>

#include "module/dsg_tools/GPNetCDFDSGToFeatureClassBase.h"

OutputSchemaCode ReadSchemaCode(IArray* values, LONG schemaIndex);
// When the schema was just changed to `tableless`, the parameters at `emptied` lose their values.
void EmptyWhenSchemaChanged(IArray* values, LONG schemaIndex, OutputSchemaCode tableless,
                            std::initializer_list<LONG> emptied);
