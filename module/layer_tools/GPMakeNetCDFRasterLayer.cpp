#include "module/layer_tools/GPMakeNetCDFRasterLayer.h"

#include "module/layer_tools/LayerNames.h"
#include "module/layer_tools/RasterLayerValidation.h"
#include "module/layer_tools/ToolNameUIDRecord.h"
#include "module/toolkit/ParameterHelpers.h"
#include "module/toolkit/ParameterTable.h"
#include "platform/com/ComPtr.h"
#include "platform/runtime/ClassTable.h"

// Parameter indexes.
namespace {
constexpr LONG kVariable = 1;
constexpr LONG kOutputLayer = 4;
}  // namespace

GPMakeNetCDFRasterLayer::GPMakeNetCDFRasterLayer(IUnknown* outer)
    : vorn::ToolBase<GPMakeNetCDFRasterLayer>(outer) {}

GPMakeNetCDFRasterLayer::~GPMakeNetCDFRasterLayer() = default;

HRESULT GPMakeNetCDFRasterLayer::get_ParameterInfo(IArray** parameters) {
    const LONG in = GPParameterDirectionInput, out = GPParameterDirectionOutput;
    const LONG required = GPParameterTypeRequired, optional = GPParameterTypeOptional;
    return BuildToolParameters(
        {
            {u"in_netCDF_file",
             2024,
             in,
             required,
             CLSID_FileDataType,
             CLSID_FileValue,
             nullptr,
             {u"nc", u"nc4"},
             {},
             {},
             nullptr},
            {u"variable",
             2015,
             in,
             required,
             CLSID_StringDataType,
             CLSID_StringValue,
             nullptr,
             {},
             {},
             {},
             nullptr},
            {u"x_dimension",
             2016,
             in,
             required,
             CLSID_StringDataType,
             CLSID_StringValue,
             nullptr,
             {},
             {},
             {},
             nullptr},
            {u"y_dimension",
             2017,
             in,
             required,
             CLSID_StringDataType,
             CLSID_StringValue,
             nullptr,
             {},
             {},
             {},
             nullptr},
            {u"out_raster_layer",
             2025,
             out,
             required,
             CLSID_RasterLayerDataType,
             CLSID_RasterLayerValue,
             nullptr,
             {},
             {},
             {},
             &kToolNameUID<GPMakeNetCDFRasterLayer>},
            {u"band_dimension",
             2018,
             in,
             optional,
             CLSID_StringDataType,
             CLSID_StringValue,
             nullptr,
             {},
             {},
             {},
             nullptr},
            {u"dimension_values",
             2008,
             in,
             optional,
             CLSID_ValueTableDataType,
             CLSID_ValueTable,
             nullptr,
             {},
             {},
             {{2006, 200}, {2007, 100}},
             nullptr},
            {u"value_selection_method",
             2009,
             in,
             optional,
             CLSID_StringDataType,
             CLSID_StringValue,
             u"BY_VALUE",
             {},
             {u"BY_INDEX", u"BY_VALUE"},
             {},
             nullptr},
            {u"cell_registration",
             2021,
             in,
             optional,
             CLSID_StringDataType,
             CLSID_StringValue,
             u"CENTER",
             {},
             {u"CENTER", u"LOWER_LEFT", u"UPPER_LEFT"},
             {},
             nullptr},
        },
        parameters);
}

HRESULT GPMakeNetCDFRasterLayer::Validate(IArray* values, VARIANT_BOOL updateValues,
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

HRESULT GPMakeNetCDFRasterLayer::ProposeOutputName(IArray* values, IGPUtilities* utilities,
                                                   IGPEnvironmentManager* environment,
                                                   IGPMessages* messages) {
    ComPtr<IGPValue> variable;
    VARIANT_BOOL empty = VARIANT_TRUE;
    if (SUCCEEDED(UnpackGPValue(values, kVariable, variable.Put())) && variable) variable->IsEmpty(&empty);
    ComPtr<IUnknown> output;
    if (values) values->GetElement(kOutputLayer, output.Put());
    auto state = ComPtr<IGPParameterState>::QueryFrom(output);
    VARIANT_BOOL altered = VARIANT_FALSE;
    if (state) state->GetAltered(&altered);
    if (altered == VARIANT_TRUE || empty == VARIANT_TRUE) return S_OK;
    BString name;
    ComPtr<IGPValue> value;
    MakeUniqueLayerName(utilities, environment, u"Layer", output.Get(), variable.Get(), 1, &name,
                        value.Put());
    if (value) PackGPValue(value.Get(), values, kOutputLayer);
    ClearParameterMessage(values, kOutputLayer, messages);
    return S_OK;
}

HRESULT GPMakeNetCDFRasterLayer::ValidateParameters(IArray* values, IGPMessages* messages) {
    try {
        return ValidateRasterLayerParameters(values, messages);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT GPMakeNetCDFRasterLayer::Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager*,
                                         IGPMessages* messages) {
    HRESULT hr = DialogStartup(trackCancel, FunctionPart(), messages);
    if (FAILED(hr)) return hr;
    try {
        return ExecuteRasterLayer(values, trackCancel, messages);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}
