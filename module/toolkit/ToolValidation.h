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

// The frame that every tool's Validate runs in: the message list checked and cleared, the tool's own
// parameter list and the utilities that validate against it made, and no exception let out.
// body(IArray* parameters, IGPUtilities* utilities) gives the result of Validate.
template <class Tool, class Body>
HRESULT InToolValidation(Tool& tool, IGPMessages** messages, Body&& body) {
    if (messages == nullptr) return E_POINTER;
    *messages = nullptr;
    return GuardedCall([&] {
        ComPtr<IArray> parameters;
        ComPtr<IGPUtilities> utilities;
        HRESULT hr = tool.get_ParameterInfo(parameters.Put());
        if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_GPUtilities, utilities.Put());
        if (FAILED(hr)) return hr;
        return body(parameters.Get(), utilities.Get());
    });
}

// steps(IGPUtilities*, IGPMessages*) runs whatever the internal validation found; the result of Validate is
// the internal validation's.
template <class Tool, class Steps>
HRESULT ValidateTool(Tool& tool, IArray* values, VARIANT_BOOL updateValues,
                     IGPEnvironmentManager* environment, IGPMessages** messages, Steps&& steps) {
    return InToolValidation(tool, messages, [&](IArray* parameters, IGPUtilities* utilities) {
        ComPtr<IGPMessages> list;
        const HRESULT hr =
            utilities->InternalValidate(parameters, values, updateValues, 1, environment, list.Put());
        steps(utilities, list.Get());
        *messages = list.Detach();
        return hr;
    });
}
