#pragma once
// The frame of a tool's Validate: the framework's internal validation of the tool's own parameter
// list, then the tool's own steps on the same message list. The steps stay with each tool, since the tools
// differ in what they update and in which order.

#include "module/toolkit/GuardedCall.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GpIds.h"
#include "platform/gp/IArray.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPUtilities.h"
#include "platform/runtime/ClassTable.h"

// steps(IGPUtilities*, IGPMessages*) runs whatever the internal validation found; the result of Validate is
// the internal validation's.
template <class Tool, class Steps>
HRESULT ValidateTool(Tool& tool, IArray* values, VARIANT_BOOL updateValues,
                     IGPEnvironmentManager* environment, IGPMessages** messages, Steps&& steps) {
    if (messages == nullptr) return E_POINTER;
    *messages = nullptr;
    return GuardedCall([&] {
        ComPtr<IArray> parameters;
        ComPtr<IGPUtilities> utilities;
        ComPtr<IGPMessages> list;
        HRESULT hr = tool.get_ParameterInfo(parameters.Put());
        if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_GPUtilities, utilities.Put());
        if (FAILED(hr)) return hr;
        hr = utilities->InternalValidate(parameters.Get(), values, updateValues, 1, environment, list.Put());
        steps(utilities.Get(), list.Get());
        *messages = list.Detach();
        return hr;
    });
}
