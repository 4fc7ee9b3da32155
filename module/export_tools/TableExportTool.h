#pragma once
// What "FeatureToNetCDF" and "TableToNetCDF" share: parameters in the same places (input, fields to
// variables, output file, fields to dimensions), the validation of both tables against the input's fields,
// and the run that checks everything before the output is created. A feature class adds the pseudo-fields
// "Shape.X", "Shape.Y", "Shape.Z" and "Shape.M" for its point coordinates.

#include "module/export_tools/GPExportToolMembers.h"
#include "platform/gp/IArray.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPFunction.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/ITrackCancel.h"

namespace TableExportTool {

enum Parameter : LONG { kInput = 0, kFieldsToVariables, kOutNetCDFFile, kFieldsToDimensions };

HRESULT ValidateParameters(IArray* values, IGPMessages* messages, ICodedValueDomain* known, bool features);
// Either tool's Validate: the export tools' frame, then the rules above with the units known to members.
HRESULT Validate(IGPFunction2& tool, GPExportToolMembers& members, IArray* values, VARIANT_BOOL updateValues,
                 IGPEnvironmentManager* environment, IGPMessages** messages, bool features);
HRESULT Execute(IArray* values, ITrackCancel* trackCancel, IGPMessages* messages, bool features);

}  // namespace TableExportTool
