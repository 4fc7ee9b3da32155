/*
 * Describes the raster layer tool's parameters and connects the framework's calls to the raster
 * layer helpers. Validate runs the tool's rules and then, if values may be updated, proposes a
 * name for the output from the chosen variable. Execute starts the dialog and hands the same value
 * array to ExecuteRasterLayer. The array is read by position throughout, so the parameter table
 * and the Parameter enum have to agree.
 */
#include "module/layer_tools/GPMakeNetCDFRasterLayer.h"

#include "module/layer_tools/ProposeOutputName.h"
#include "module/layer_tools/RasterLayerValidation.h"
#include "module/layer_tools/ToolNameUIDRecord.h"
#include "module/resources/ModuleStringTable.h"
#include "module/toolkit/ParameterTable.h"
#include "module/toolkit/ToolValidation.h"
#include "platform/com/ComPtr.h"
#include "platform/runtime/ClassTable.h"

GPMakeNetCDFRasterLayer::GPMakeNetCDFRasterLayer(IUnknown* outer)
    : vorn::ToolBase<GPMakeNetCDFRasterLayer>(outer) {}

GPMakeNetCDFRasterLayer::~GPMakeNetCDFRasterLayer() = default;

HRESULT GPMakeNetCDFRasterLayer::get_ParameterInfo(IArray** parameters) {
    // Nine rows for the nine enum constants, in the same order: band_dimension is the sixth row
    // and kBandDimension is 5. The last two rows accept only the listed codes' spellings as their
    // choices, and each default text is one of its own codes. The output row's control is tied to
    // this class through the template argument, so a row copied to another tool needs that tool's
    // class there.
    return BuildToolParameters(
        {
            {.name = u"in_netCDF_file",
             .label = vorn::kStrInputNetCDFFile,
             .dataType = CLSID_FileDataType,
             .value = CLSID_FileValue,
             .extensions = {u"nc", u"nc4"}},
            {.name = u"variable", .label = vorn::kStrVariable},
            {.name = u"x_dimension", .label = vorn::kStrXDimension},
            {.name = u"y_dimension", .label = vorn::kStrYDimension},
            {.name = u"out_raster_layer",
             .label = vorn::kStrOutputRasterLayer,
             .direction = GPParameterDirectionOutput,
             .dataType = CLSID_RasterLayerDataType,
             .value = CLSID_RasterLayerValue,
             .control = &kToolNameUID<GPMakeNetCDFRasterLayer>},
            {.name = u"band_dimension", .label = vorn::kStrBandDimension, .kind = GPParameterTypeOptional},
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
            {.name = u"cell_registration",
             .label = vorn::kStrCellRegistration,
             .kind = GPParameterTypeOptional,
             .defaultText = u"CENTER",
             .codes = {u"CENTER", u"LOWER_LEFT", u"UPPER_LEFT"}},
        },
        parameters);
}

HRESULT GPMakeNetCDFRasterLayer::Validate(IArray* values, VARIANT_BOOL updateValues,
                                          IGPEnvironmentManager* environment, IGPMessages** messages) {
    // The lambda captures by reference and uses values and environment from this call, so it is
    // meant to run before ValidateTool returns.
    return ValidateTool(*this, values, updateValues, environment, messages,
                        [&](IGPUtilities* utilities, IGPMessages* list) {
                            ValidateParameters(values, list);
                            // Compared with VARIANT_FALSE because a VARIANT_BOOL that is true is
                            // -1, not 1. When the caller does not allow updates, the values are
                            // checked but no name is proposed.
                            if (updateValues != VARIANT_FALSE)
                                ProposeOutputName(values, kVariable, kOutRasterLayer,
                                                  OutputKind::kRasterLayer, utilities, environment, list);
                        });
}

// Also callable without Validate; it then adds the tool's own messages but proposes no output
// name.
HRESULT GPMakeNetCDFRasterLayer::ValidateParameters(IArray* values, IGPMessages* messages) {
    return GuardedCall([&] { return ValidateRasterLayerParameters(values, messages); });
}

HRESULT GPMakeNetCDFRasterLayer::Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager*,
                                         IGPMessages* messages) {
    // The dialog comes first because the work that follows is given the same trackCancel. If it
    // cannot start, its error is returned and no layer is made.
    HRESULT hr = DialogStartup(trackCancel, FunctionPart(), messages);
    if (FAILED(hr)) return hr;
    return GuardedCall([&] { return ExecuteRasterLayer(values, trackCancel, messages); });
}
