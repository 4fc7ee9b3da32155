/*
 * Names the output after the input as long as the user has not chosen a name. ProposeOutputName
 * gets its source from NamingSource, asks IsAltered whether it may write, and has a unique name
 * made for the kind of output before packing the new value into the parameter.
 */
#include "module/layer_tools/ProposeOutputName.h"

#include "module/layer_tools/LayerNames.h"
#include "module/toolkit/ParameterHelpers.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/gp/IGPListValue.h"
#include "platform/gp/IGPParameter.h"
#include "platform/runtime/BString.h"

namespace {

// The value the output is named after; null when the parameter is empty or cannot be read.
ComPtr<IGPValue> NamingSource(IArray* values, LONG index) {
    ComPtr<IGPValue> source;
    // Starts as empty, so a failed read and a null value end the same way as an empty parameter.
    VARIANT_BOOL empty = VARIANT_TRUE;
    if (SUCCEEDED(GPFunctionBase::UnpackGPValue(values, index, source.Put())) && source)
        source->IsEmpty(&empty);
    if (empty == VARIANT_TRUE) return nullptr;
    if (auto list = ComPtr<IMultiValue>::QueryFrom(source)) {
        ComPtr<IGPValue> first;
        // When the first entry cannot be had, the list itself stays the source.
        if (SUCCEEDED(list->GetValue(0, first.Put())) && first) source = first;
    }
    return source;
}

bool IsAltered(IUnknown* parameter) {
    auto state = ComPtr<IGPParameterState>::QueryFrom(parameter);
    VARIANT_BOOL altered = VARIANT_FALSE;
    // Without a state the parameter counts as not altered, and a name is proposed.
    if (state) state->GetAltered(&altered);
    return altered == VARIANT_TRUE;
}

}  // namespace

void ProposeOutputName(IArray* values, LONG sourceIndex, LONG outputIndex, OutputKind kind,
                       IGPUtilities* utilities, IGPEnvironmentManager* environment, IGPMessages* messages) {
    ComPtr<IGPValue> source = NamingSource(values, sourceIndex);
    ComPtr<IUnknown> output;
    if (values) values->GetElement(outputIndex, output.Put());
    // Leaving here keeps the output's message as well as its value.
    if (IsAltered(output.Get()) || !source) return;
    BString name;
    ComPtr<IGPValue> value;
    if (kind == OutputKind::kTableView)
        MakeUniqueTableViewName(environment, u"View", output.Get(), source.Get(), &name, value.Put());
    else
        MakeUniqueLayerName(utilities, environment, u"Layer", output.Get(), source.Get(),
                            kind == OutputKind::kRasterLayer ? 1 : 0, &name, value.Put());
    if (value) GPFunctionBase::PackGPValue(value.Get(), values, outputIndex);
    ClearParameterMessage(values, outputIndex, messages);
}
