#pragma once
// The steps the export tools share between validation and execution: opening the input through the export
// inputs, the output path rules, NetCDF names, the value-table rows, and setting up the exporter of a new
// file. Each failure that concerns a parameter is put on it as an error naming the problem.

#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/gp/IArray.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPMessages.h"
#include "platform/netcdf/INetCDFExporter.h"

namespace ExportRun {

enum class InputKind { Raster, Table };

// One row of "fields_to_variables" or "fields_to_dimensions".
struct Row {
    std::u16string field;
    std::u16string name;
    std::u16string units;
};

// The input of parameter index, opened; null with the reason in *reason when it does not open (or when the
// parameter is empty, with an empty reason).
ComPtr<IDataset> OpenInput(IArray* values, LONG index, InputKind kind, std::u16string* reason);

// The rows of a value-table parameter (after repeated fields are removed). False when the parameter holds
// something other than a value table.
bool ReadRows(IArray* values, LONG index, std::vector<Row>* rows);
// Writes the rows back into the parameter's table.
void WriteRows(IArray* values, LONG index, const std::vector<Row>& rows);

// Whether NetCDF takes the text as a name: not empty, no "/", no control character, no leading character
// other than a letter, digit, "_" or a non-ASCII one, no trailing blank.
bool IsNetCDFName(const std::u16string& name);

// The typed output path with its last extension replaced by ".nc" ("run.final.nc" stays, "a.b.tif" becomes
// "a.b.nc", "run" becomes "run.nc").
std::u16string WithNcExtension(const std::u16string& path);
// Applies WithNcExtension to an output parameter that the user altered; true when the path changed.
bool ForceNcExtension(IArray* values, LONG index);

// An exporter writing the output of parameter index. appendNc: ".nc" for a file name without extension.
// Puts the reason on the list and fails when the output cannot be named or set up.
HRESULT CreateExporter(IArray* values, LONG index, bool appendNc, IGPMessages* messages,
                       ComPtr<INetCDFExporter>* exporter);

// Whether the units text is one of the known unit names.
bool IsKnownUnit(ICodedValueDomain* known, const std::u16string& units);

// The text of the thread's error information, or fallback.
std::u16string LastErrorText(const std::u16string& fallback);

}  // namespace ExportRun
