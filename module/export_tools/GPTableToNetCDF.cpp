/*
 * Declares the four parameters of the table export and leaves the work to TableExportTool. Both
 * calls pass false for its features flag, so no point input is demanded and no "Shape"
 * pseudo-field counts as a coordinate. Validation lends members_ for the unit names; the run works
 * from the values alone.
 */
#include "module/export_tools/GPTableToNetCDF.h"

#include "module/export_tools/TableExportTool.h"
#include "module/resources/ModuleStringTable.h"
#include "module/toolkit/GuardedCall.h"
#include "module/toolkit/ParameterTable.h"

GPTableToNetCDF::GPTableToNetCDF(IUnknown* outer) : vorn::ToolBase<GPTableToNetCDF>(outer) {}

GPTableToNetCDF::~GPTableToNetCDF() = default;

HRESULT GPTableToNetCDF::get_ParameterInfo(IArray** parameters) {
    // The order must match TableExportTool::Parameter, which indexes the same values:
    // out_netCDF_file is the third row and kOutNetCDFFile is 2. Only fields_to_dimensions is
    // marked optional.
    return BuildToolParameters(
        {
            {.name = u"in_table",
             .label = vorn::kStrInputTable,
             .dataType = CLSID_TableViewDataType,
             .value = CLSID_TableViewValue},
            {.name = u"fields_to_variables",
             .label = vorn::kStrFieldsToVariables,
             .dataType = CLSID_ValueTableDataType,
             .value = CLSID_ValueTable,
             .columns = {{vorn::kStrField, 45}, {vorn::kStrVariableColumn, 45}, {vorn::kStrUnits, 40}}},
            {.name = u"out_netCDF_file",
             .label = vorn::kStrOutputNetCDFFile,
             .direction = GPParameterDirectionOutput,
             .dataType = CLSID_FileDataType,
             .value = CLSID_FileValue,
             .extensions = {u"nc"}},
            {.name = u"fields_to_dimensions",
             .label = vorn::kStrFieldsToDimensions,
             .kind = GPParameterTypeOptional,
             .dataType = CLSID_ValueTableDataType,
             .value = CLSID_ValueTable,
             .columns = {{vorn::kStrField, 45}, {vorn::kStrDimension, 45}, {vorn::kStrUnits, 40}}},
        },
        parameters);
}

HRESULT GPTableToNetCDF::Validate(IArray* values, VARIANT_BOOL updateValues,
                                  IGPEnvironmentManager* environment, IGPMessages** messages) {
    return TableExportTool::Validate(*this, members_, values, updateValues, environment, messages, false);
}

HRESULT GPTableToNetCDF::Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager*,
                                 IGPMessages* messages) {
    HRESULT hr = DialogStartup(trackCancel, FunctionPart(), messages);
    if (FAILED(hr)) return hr;
    // The guard is needed here because TableExportTool::Execute has none of its own, whereas
    // TableExportTool::Validate wraps its rules itself.
    return GuardedCall([&] { return TableExportTool::Execute(values, trackCancel, messages, false); });
}
