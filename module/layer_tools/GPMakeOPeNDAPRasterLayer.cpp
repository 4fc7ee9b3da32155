/*
 * Describes the parameters of a raster layer tool over a remote URL, applies its rules and runs
 * it, leaving the real work to free functions shared through the included headers. The object
 * itself keeps just the candidate lists of dimension values. Validation fills them,
 * TrimDimensionValues narrows them and Execute hands the same lists to the run, so validation and
 * execution have to happen on one object, in that order.
 */
#include "module/layer_tools/GPMakeOPeNDAPRasterLayer.h"

#include "module/layer_tools/OPeNDAPLayerValidation.h"
#include "module/layer_tools/ProposeOutputName.h"
#include "module/layer_tools/ToolNameUIDRecord.h"
#include "module/resources/ModuleStringTable.h"
#include "module/toolkit/ParameterTable.h"
#include "module/toolkit/ToolValidation.h"
#include "platform/com/ComPtr.h"
#include "platform/runtime/ClassTable.h"

GPMakeOPeNDAPRasterLayer::GPMakeOPeNDAPRasterLayer(IUnknown* outer)
    : vorn::ToolBase<GPMakeOPeNDAPRasterLayer>(outer) {}

GPMakeOPeNDAPRasterLayer::~GPMakeOPeNDAPRasterLayer() = default;

HRESULT GPMakeOPeNDAPRasterLayer::get_ParameterInfo(IArray** parameters) {
    // The entries stand in the order of the Parameter enum, because the other methods find a value
    // by that position: moving one entry means moving its enumerator too. "cell_registration" is
    // ninth here and kCellRegistration is 8.
    return BuildToolParameters(
        {
            // A URL is a text: a file parameter would have the framework look for it on disk.
            {.name = u"in_opendap_URL", .displayName = u"Input OPeNDAP URL"},
            {.name = u"variable", .label = vorn::kStrVariable},
            {.name = u"x_dimension", .label = vorn::kStrXDimension},
            {.name = u"y_dimension", .label = vorn::kStrYDimension},
            {.name = u"out_raster_layer",
             .label = vorn::kStrOutputRasterLayer,
             .direction = GPParameterDirectionOutput,
             .dataType = CLSID_RasterLayerDataType,
             .value = CLSID_RasterLayerValue,
             .control = &kToolNameUID<GPMakeOPeNDAPRasterLayer>},
            // "xmin ymin xmax ymax".
            {.name = u"extent", .displayName = u"Extent", .kind = GPParameterTypeOptional},
            {.name = u"dimension_values",
             .label = vorn::kStrDimensionValues,
             .kind = GPParameterTypeOptional,
             .dataType = CLSID_ValueTableDataType,
             .value = CLSID_ValueTable,
             .columns = {{vorn::kStrRangeDimension, 60},
                         {vorn::kStrStartValue, 50},
                         {vorn::kStrEndValue, 50}}},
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

HRESULT GPMakeOPeNDAPRasterLayer::Validate(IArray* values, VARIANT_BOOL updateValues,
                                           IGPEnvironmentManager* environment, IGPMessages** messages) {
    return ValidateTool(*this, values, updateValues, environment, messages,
                        [&](IGPUtilities* utilities, IGPMessages* list) {
                            // The rules see the values as the user left them; a name is proposed
                            // afterwards, and only when the caller allows values to be changed.
                            ValidateParameters(values, list);
                            if (updateValues != VARIANT_FALSE)
                                ProposeOutputName(values, kVariable, kOutRasterLayer,
                                                  OutputKind::kRasterLayer, utilities, environment, list);
                        });
}

HRESULT GPMakeOPeNDAPRasterLayer::ValidateParameters(IArray* values, IGPMessages* messages) {
    // The lists go in by address, so what this validation finds is still there when Execute runs.
    return GuardedCall(
        [&] { return ValidateOPeNDAPLayerParameters(values, messages, &dimensionValueLists_); });
}

void GPMakeOPeNDAPRasterLayer::TrimDimensionValues(LONG row, const DimensionSelection& selection) {
    // Works on the member lists in place, so a later Execute sees the narrowed row.
    TrimDimensionValueList(&dimensionValueLists_, row, selection);
}

HRESULT GPMakeOPeNDAPRasterLayer::Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager*,
                                          IGPMessages* messages) {
    // A failed start-up is returned at once, before the values are looked at.
    HRESULT hr = DialogStartup(trackCancel, FunctionPart(), messages);
    if (FAILED(hr)) return hr;
    return GuardedCall(
        [&] { return ExecuteOPeNDAPLayer(values, trackCancel, messages, &dimensionValueLists_); });
}
