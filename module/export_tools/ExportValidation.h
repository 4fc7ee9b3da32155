#pragma once
// The validation the export tools share: the shape of Validate, and the checks of names, units, value-table
// rows and the compression level, each an error on the parameter at fault.

#include <functional>
#include <string>
#include <vector>

#include "module/export_tools/ExportRun.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/netcdf/IStringArray.h"
#include "platform/runtime/BString.h"

namespace ExportValidation {

using Worker = std::function<HRESULT(IArray*, IGPMessages*)>;

// Internal validation over the tool's parameters, the tool's worker, the output path rules (when updating:
// a default path, ".nc" in place of the last extension) and the writability check of the output.
HRESULT Validate(IGPFunction2& tool, IArray* values, VARIANT_BOOL updateValues,
                 IGPEnvironmentManager* environment, IGPMessages** messages, LONG inputIndex,
                 LONG outputIndex, const Worker& worker);

// The default variable name of an input path.
BString DerivedName(BSTR path);

// Error 243 on the parameter when its text is not empty and not a known unit name.
void CheckUnits(IArray* values, LONG index, ICodedValueDomain* known, IGPMessages* messages);
// An error on the parameter when its text is not empty and NetCDF would refuse it as a name.
void CheckName(IArray* values, LONG index, IGPMessages* messages);
void CheckCompressionLevel(IArray* values, LONG index, IGPMessages* messages);
// The level of the parameter, 0 when it has none; false (with an error) for one outside 0 to 9.
bool CompressionLevel(IArray* values, LONG index, LONG* level, IGPMessages* messages);

// Checks and completes the rows of a value-table parameter against the input's fields: 246 for a required
// table without rows, 240 for a field the input does not offer (excluded names, and text fields where
// `numericOnly`), 640 for a text field given as a dimension, 675 for unknown units, an error for a name
// NetCDF refuses; an empty name becomes the field's. Returns the rows as completed.
std::vector<ExportRun::Row> CheckRows(IArray* values, LONG index, IUnknown* input, ICodedValueDomain* known,
                                      bool numericOnly, bool required,
                                      const std::vector<std::u16string>& excluded,
                                      const std::vector<std::u16string>& pseudoFields, IGPMessages* messages);
void CheckDimensionRows(IArray* values, LONG index, IUnknown* input, ICodedValueDomain* known,
                        IGPMessages* messages);

// Records each row's field on the input for the role and returns the name and units lists.
HRESULT NameLists(IUnknown* input, LONG role, const std::vector<ExportRun::Row>& rows,
                  ComPtr<IStringArray>* names, ComPtr<IStringArray>* units);
HRESULT DimensionLists(IUnknown* input, const std::vector<ExportRun::Row>& rows, ComPtr<IStringArray>* names,
                       ComPtr<IStringArray>* units);

// The input could not be opened at Execute: an error naming the parameter and the reason.
HRESULT InputFailure(LONG index, const std::u16string& reason, IGPMessages* messages);

}  // namespace ExportValidation
