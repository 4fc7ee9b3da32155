/*
 * Describes the feature layer tool's parameters and passes its validation and execution to the
 * helpers it shares with other table tools. kFeatureLayerShape goes into each of these calls and
 * tells the helpers which tool they work for. Validate checks the values and may then propose an
 * output name, while Execute starts the progress dialog before the work. The class keeps no state
 * of its own between these calls.
 */
#include "module/layer_tools/GPMakeNetCDFFeatureLayer.h"

#include "module/layer_tools/TableToolWork.h"
#include "module/layer_tools/ToolNameUIDRecord.h"
#include "module/resources/ModuleStringTable.h"
#include "module/toolkit/ParameterTable.h"
#include "module/toolkit/ToolValidation.h"
#include "platform/com/ComPtr.h"
#include "platform/runtime/ClassTable.h"

GPMakeNetCDFFeatureLayer::GPMakeNetCDFFeatureLayer(IUnknown* outer)
    : vorn::ToolBase<GPMakeNetCDFFeatureLayer>(outer) {}

GPMakeNetCDFFeatureLayer::~GPMakeNetCDFFeatureLayer() = default;

// The order of the rows is the order of the Parameter enum, whose constants are positions in the
// value array: out_feature_layer is the fifth row and kOutFeatureLayer is 4. A row added or moved
// here needs the same change there. Members a row leaves out, such as the data type of x_variable,
// take the defaults of the row's struct.
HRESULT GPMakeNetCDFFeatureLayer::get_ParameterInfo(IArray** parameters) {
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
            {.name = u"x_variable", .label = vorn::kStrXVariable},
            {.name = u"y_variable", .label = vorn::kStrYVariable},
            {.name = u"out_feature_layer",
             .label = vorn::kStrOutputFeatureLayer,
             .direction = GPParameterDirectionOutput,
             .dataType = CLSID_LayerDataType,
             .value = CLSID_LayerValue,
             .control = &kToolNameUID<GPMakeNetCDFFeatureLayer>},
            {.name = u"row_dimension",
             .label = vorn::kStrRowDimensions,
             .kind = GPParameterTypeOptional,
             .dataType = CLSID_MultiValueDataType,
             .value = CLSID_MultiValue},
            {.name = u"z_variable", .label = vorn::kStrZVariable, .kind = GPParameterTypeOptional},
            {.name = u"m_variable", .label = vorn::kStrMVariable, .kind = GPParameterTypeOptional},
            {.name = u"dimension_values",
             .label = vorn::kStrDimensionValues,
             .kind = GPParameterTypeOptional,
             .dataType = CLSID_ValueTableDataType,
             .value = CLSID_ValueTable,
             .columns = {{vorn::kStrDimension, 200}, {vorn::kStrValue, 100}}},
            {.name = u"value_selection_method",
             .label = vorn::kStrValueSelectionMethod,
             .kind = GPParameterTypeOptional,
             .defaultText = u"BY_VALUE",
             .codes = {u"BY_INDEX", u"BY_VALUE"}},
        },
        parameters);
}

HRESULT GPMakeNetCDFFeatureLayer::Validate(IArray* values, VARIANT_BOOL updateValues,
                                           IGPEnvironmentManager* environment, IGPMessages** messages) {
    return ValidateTool(
        *this, values, updateValues, environment, messages, [&](IGPUtilities* utilities, IGPMessages* list) {
            // The result is not looked at: findings go into the message list, and the name
            // proposal below runs whatever they are.
            ValidateParameters(values, list);
            if (updateValues != VARIANT_FALSE)
                ProposeTableToolOutputName(kFeatureLayerShape, values, utilities, environment, list);
        });
}

// Works on the values and the message list alone, so it needs neither the utilities nor the
// environment that Validate has at hand.
HRESULT GPMakeNetCDFFeatureLayer::ValidateParameters(IArray* values, IGPMessages* messages) {
    return GuardedCall([&] { return ValidateTableToolParameters(kFeatureLayerShape, values, messages); });
}

HRESULT GPMakeNetCDFFeatureLayer::Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager*,
                                          IGPMessages* messages) {
    // A failed start ends the call before any layer is made. The environment has no name in the
    // signature because it is not used.
    HRESULT hr = DialogStartup(trackCancel, FunctionPart(), messages);
    if (FAILED(hr)) return hr;
    return GuardedCall([&] { return ExecuteTableTool(kFeatureLayerShape, values, trackCancel, messages); });
}
