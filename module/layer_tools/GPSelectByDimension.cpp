/*
 * Builds the parameters of a tool that changes the slice shown by an existing layer or table view,
 * and forwards its rules and its run to free functions. The parameter table can give a parameter
 * one data type only, so input and output are first declared as raster layers and then widened to
 * four kinds. During validation the output is filled with the input value before the rules are
 * checked. The object keeps no state between calls.
 */
#include "module/layer_tools/GPSelectByDimension.h"

#include "module/layer_tools/SelectByDimensionRun.h"
#include "module/resources/ModuleStringTable.h"
#include "module/toolkit/ParameterTable.h"
#include "module/toolkit/ToolValidation.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/gp/IGPDataType.h"
#include "platform/runtime/ClassTable.h"

namespace {

// A raster layer, a layer, a table view or a feature layer: what the tool takes and gives back.
HRESULT PutLayerOrTableType(IArray* parameters, LONG index) {
    ComPtr<IUnknown> element;
    HRESULT hr = parameters->GetElement(index, element.Put());
    auto edit = ComPtr<IGPParameterEdit>::QueryFrom(element);
    // A failed GetElement keeps its own code; an element that cannot be edited as a parameter
    // gives E_NOINTERFACE.
    if (FAILED(hr) || !edit) return FAILED(hr) ? hr : E_NOINTERFACE;
    ComPtr<ICompositeDataType> composite;
    hr = AfCreateInstance(CLSID_CompositeDataType, composite.Put());
    if (FAILED(hr)) return hr;
    // Each member type is created and added in turn, and the first failure ends the work before
    // the parameter is touched, so it never carries a partly filled composite.
    for (const CLSID& member : {CLSID_RasterLayerDataType, CLSID_LayerDataType, CLSID_TableViewDataType,
                                CLSID_FeatureLayerDataType}) {
        ComPtr<IGPDataType> type;
        hr = AfCreateInstance(member, type.Put());
        if (SUCCEEDED(hr)) hr = composite->AddDataType(type.Get());
        if (FAILED(hr)) return hr;
    }
    // Takes the place of the raster layer type that the parameter table set.
    return edit->PutDataType(ComPtr<IGPDataType>::QueryFrom(composite).Get());
}

}  // namespace

GPSelectByDimension::GPSelectByDimension(IUnknown* outer) : vorn::ToolBase<GPSelectByDimension>(outer) {}

GPSelectByDimension::~GPSelectByDimension() = default;

HRESULT GPSelectByDimension::get_ParameterInfo(IArray** parameters) {
    HRESULT hr = BuildToolParameters(
        {
            {.name = u"in_layer_or_table",
             .label = vorn::kStrInputLayerOrTable,
             .dataType = CLSID_RasterLayerDataType,
             .value = CLSID_RasterLayerValue},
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
            {.name = u"output_layer_or_table",
             .label = vorn::kStrOutputLayerOrTable,
             .direction = GPParameterDirectionOutput,
             .kind = GPParameterTypeDerived,
             .dataType = CLSID_RasterLayerDataType,
             .value = CLSID_RasterLayerValue},
        },
        parameters);
    // Up to here no array has to be given back. After this point *parameters owns a built array,
    // so later failures do not return directly but run on to the block that releases it and sets
    // the pointer to null.
    if (FAILED(hr)) return hr;
    // Both ends need the same set of types, since Validate puts the input value unchanged into the
    // output.
    for (LONG index : {kInLayerOrTable, kOutLayerOrTable}) {
        hr = PutLayerOrTableType(*parameters, index);
        if (FAILED(hr)) break;
    }
    ComPtr<IUnknown> output;
    if (SUCCEEDED(hr)) hr = (*parameters)->GetElement(kOutLayerOrTable, output.Put());
    // The dependency is given by name and must match the .name of the first entry above. After an
    // earlier failure output is empty, so this step is passed over.
    if (auto edit = ComPtr<IGPParameterEdit>::QueryFrom(output)) edit->AddDependency(u"in_layer_or_table");
    if (FAILED(hr)) {
        (*parameters)->Release();
        *parameters = nullptr;
    }
    return hr;
}

HRESULT GPSelectByDimension::Validate(IArray* values, VARIANT_BOOL updateValues,
                                      IGPEnvironmentManager* environment, IGPMessages** messages) {
    return ValidateTool(*this, values, updateValues, environment, messages,
                        [&](IGPUtilities*, IGPMessages* list) {
                            // Copying comes before the rules, so that they run on values whose
                            // output already agrees with the input. When updates are not allowed,
                            // the output stays as the caller passed it.
                            if (updateValues != VARIANT_FALSE) {
                                // The derived output is the input itself, re-sliced.
                                ComPtr<IGPValue> input;
                                UnpackGPValue(values, kInLayerOrTable, input.Put());
                                PackGPValue(input.Get(), values, kOutLayerOrTable);
                            }
                            ValidateParameters(values, list);
                        });
}

HRESULT GPSelectByDimension::ValidateParameters(IArray* values, IGPMessages* messages) {
    return GuardedCall([&] { return ValidateSelectByDimension(values, messages); });
}

HRESULT GPSelectByDimension::Execute(IArray* values, ITrackCancel* trackCancel, IGPEnvironmentManager*,
                                     IGPMessages* messages) {
    HRESULT hr = DialogStartup(trackCancel, FunctionPart(), messages);
    if (FAILED(hr)) return hr;
    // A C++ exception must not cross a COM method, so it is turned into an HRESULT here, with lack
    // of memory kept apart from other failures.
    try {
        return ExecuteSelectByDimension(values, trackCancel, messages);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}
