#include "module/layer_tools/GPMakeOPeNDAPRasterLayer.h"

#include "module/layer_tools/LayerNames.h"
#include "module/layer_tools/OPeNDAPLayerValidation.h"
#include "module/layer_tools/ToolNameUIDRecord.h"
#include "module/resources/ModuleStringTable.h"
#include "module/toolkit/ParameterHelpers.h"
#include "module/toolkit/ParameterTable.h"
#include "platform/com/ComPtr.h"
#include "platform/runtime/ClassTable.h"

GPMakeOPeNDAPRasterLayer::GPMakeOPeNDAPRasterLayer(IUnknown* outer)
    : vorn::ToolBase<GPMakeOPeNDAPRasterLayer>(outer) {}

GPMakeOPeNDAPRasterLayer::~GPMakeOPeNDAPRasterLayer() = default;

HRESULT GPMakeOPeNDAPRasterLayer::get_ParameterInfo(IArray** parameters) {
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
    if (messages == nullptr) return E_POINTER;
    *messages = nullptr;
    try {
        ComPtr<IArray> parameters;
        ComPtr<IGPUtilities> utilities;
        ComPtr<IGPMessages> list;
        HRESULT hr = get_ParameterInfo(parameters.Put());
        if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_GPUtilities, utilities.Put());
        if (FAILED(hr)) return hr;
        hr = utilities->InternalValidate(parameters.Get(), values, updateValues, 1, environment, list.Put());
        ValidateParameters(values, list.Get());
        if (updateValues != VARIANT_FALSE)
            ProposeOutputName(values, utilities.Get(), environment, list.Get());
        *messages = list.Detach();
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT GPMakeOPeNDAPRasterLayer::ProposeOutputName(IArray* values, IGPUtilities* utilities,
                                                    IGPEnvironmentManager* environment,
                                                    IGPMessages* messages) {
    ComPtr<IGPValue> variable;
    VARIANT_BOOL empty = VARIANT_TRUE;
    if (SUCCEEDED(UnpackGPValue(values, kVariable, variable.Put())) && variable) variable->IsEmpty(&empty);
    ComPtr<IUnknown> output;
    if (values) values->GetElement(kOutRasterLayer, output.Put());
    auto state = ComPtr<IGPParameterState>::QueryFrom(output);
    VARIANT_BOOL altered = VARIANT_FALSE;
    if (state) state->GetAltered(&altered);
    if (altered == VARIANT_TRUE || empty == VARIANT_TRUE) return S_OK;
    BString name;
    ComPtr<IGPValue> value;
    MakeUniqueLayerName(utilities, environment, u"Layer", output.Get(), variable.Get(), 1, &name,
                        value.Put());
    if (value) PackGPValue(value.Get(), values, kOutRasterLayer);
    ClearParameterMessage(values, kOutRasterLayer, messages);
    return S_OK;
}

HRESULT GPMakeOPeNDAPRasterLayer::ValidateParameters(IArray* values, IGPMessages* messages) {
    try {
        return ValidateOPeNDAPLayerParameters(values, messages, &dimensionValueLists_);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

void GPMakeOPeNDAPRasterLayer::TrimDimensionValues(LONG row, const DimensionSelection& selection) {
    TrimDimensionValueList(&dimensionValueLists_, row, selection);
}

HRESULT GPMakeOPeNDAPRasterLayer::Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager*,
                                          IGPMessages* messages) {
    HRESULT hr = DialogStartup(trackCancel, FunctionPart(), messages);
    if (FAILED(hr)) return hr;
    try {
        return ExecuteOPeNDAPLayer(values, trackCancel, messages, &dimensionValueLists_);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}
