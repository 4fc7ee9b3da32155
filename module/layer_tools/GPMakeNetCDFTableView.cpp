/*
 * Describes the table view tool's parameters and leaves validation, name proposal and execution to
 * the shared table tool helpers, called with kTableViewShape. The framework's calls come in
 * through get_ParameterInfo, Validate and Execute, and the values travel between them as one array
 * ordered like the parameter table. No state is kept in the object between calls.
 */
#include "module/layer_tools/GPMakeNetCDFTableView.h"

#include "module/layer_tools/TableToolWork.h"
#include "module/layer_tools/ToolNameUIDRecord.h"
#include "module/resources/ModuleStringTable.h"
#include "module/toolkit/ParameterTable.h"
#include "module/toolkit/ToolValidation.h"
#include "platform/com/ComPtr.h"
#include "platform/runtime/ClassTable.h"

GPMakeNetCDFTableView::GPMakeNetCDFTableView(IUnknown* outer)
    : vorn::ToolBase<GPMakeNetCDFTableView>(outer) {}

GPMakeNetCDFTableView::~GPMakeNetCDFTableView() = default;

// The helpers receive only the value array and the shape, so the order of these rows matters: the
// file is at 0, the variables at 1, the output at 2, the row dimensions at 3, the dimension values
// at 4 and the selection method at 5. Moving a row shifts the positions of those after it.
HRESULT GPMakeNetCDFTableView::get_ParameterInfo(IArray** parameters) {
    // Every row makes its own data type and value: no two parameters share one.
    return BuildToolParameters(
        {
            {.name = u"in_netCDF_file",
             .label = vorn::kStrInputNetCDFFile,
             .dataType = CLSID_FileDataType,
             .value = CLSID_FileValue,
             .extensions = {u"nc", u"nc4"}},
            {.name = u"variable",
             .label = vorn::kStrVariables,
             .dataType = CLSID_MultiValueDataType,
             .value = CLSID_MultiValue},
            {.name = u"out_table_view",
             .label = vorn::kStrOutputTableView,
             .direction = GPParameterDirectionOutput,
             .dataType = CLSID_TableViewDataType,
             .value = CLSID_TableViewValue,
             .control = &kToolNameUID<GPMakeNetCDFTableView>},
            {.name = u"row_dimension",
             .label = vorn::kStrRowDimensions,
             .kind = GPParameterTypeOptional,
             .dataType = CLSID_MultiValueDataType,
             .value = CLSID_MultiValue},
            {.name = u"dimension_values",
             .label = vorn::kStrDimensionValues,
             .kind = GPParameterTypeOptional,
             .dataType = CLSID_ValueTableDataType,
             .value = CLSID_ValueTable,
             .columns = {{vorn::kStrDimension, 70}, {vorn::kStrValue, 70}}},
            {.name = u"value_selection_method",
             .label = vorn::kStrValueSelectionMethod,
             .kind = GPParameterTypeOptional,
             .defaultText = u"BY_VALUE",
             .codes = {u"BY_INDEX", u"BY_VALUE"}},
        },
        parameters);
}

HRESULT GPMakeNetCDFTableView::Validate(IArray* values, VARIANT_BOOL updateValues,
                                        IGPEnvironmentManager* environment, IGPMessages** messages) {
    return ValidateTool(
        *this, values, updateValues, environment, messages, [&](IGPUtilities* utilities, IGPMessages* list) {
            // Runs before the proposal, so the tool's own messages are in the list by the time a
            // name is proposed.
            ValidateParameters(values, list);
            if (updateValues != VARIANT_FALSE)
                ProposeTableToolOutputName(kTableViewShape, values, utilities, environment, list);
        });
}

// Takes the same shape constant as the proposal and Execute; all three have to name the same one,
// or the values would be read by another tool's layout.
HRESULT GPMakeNetCDFTableView::ValidateParameters(IArray* values, IGPMessages* messages) {
    return GuardedCall([&] { return ValidateTableToolParameters(kTableViewShape, values, messages); });
}

HRESULT GPMakeNetCDFTableView::Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager*,
                                       IGPMessages* messages) {
    // DialogStartup gets the message list too, and its failure code goes back to the caller
    // unchanged, with the table tool work not begun.
    HRESULT hr = DialogStartup(trackCancel, FunctionPart(), messages);
    if (FAILED(hr)) return hr;
    return GuardedCall([&] { return ExecuteTableTool(kTableViewShape, values, trackCancel, messages); });
}
