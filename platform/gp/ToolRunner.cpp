/*
 * Runs a host tool found by name. Execute first turns the arguments into texts, then looks up the
 * tool, calls it with a message list and an output list, and packs its status, outputs and
 * messages into a result object. Failures on the way are packed the same way, so a caller can have
 * a result object along with a failing status.
 */
#include "platform/gp/ToolRunner.h"

#include "platform/gp/GPHostTools.h"
#include "platform/gp/GPMessageCatalogue.h"
#include "platform/gp/GPMessageService.h"
#include "platform/gp/GPMessages.h"
#include "platform/gp/GPText.h"
#include "platform/gp/GPToolResult.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_ToolRunner, &CreateHostObject<ToolRunner>);

HRESULT ToolRunner::GetAddOutputsToMap(VARIANT_BOOL* add) {
    if (add == nullptr) return E_POINTER;
    *add = addOutputsToMap_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT ToolRunner::PutAddOutputsToMap(VARIANT_BOOL add) {
    // Any non-zero flag counts as true, and the getter gives it back as VARIANT_TRUE: 1 goes in,
    // -1 comes out.
    addOutputsToMap_ = add != VARIANT_FALSE;
    return S_OK;
}

// The texts of the arguments; a non-text argument is an error of the caller.
static HRESULT ArgumentTexts(IAddJoinA* arguments, std::vector<std::u16string>* texts) {
    LONG count = 0;
    // A null argument object leaves the count at 0, which means a run without arguments.
    if (arguments && FAILED(arguments->GetCount(&count))) return E_FAIL;
    for (LONG i = 0; i < count; ++i) {
        VARIANT argument;
        VariantInit(&argument);
        HRESULT hr = arguments->GetArgument(i, &argument);
        if (FAILED(hr)) return hr;
        const bool text = argument.vt == VT_BSTR;
        if (text) texts->push_back(BString(argument.bstrVal).Str());
        // Cleared before the type is judged, so an argument of the wrong type is released as well.
        VariantClear(&argument);
        if (!text) return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

HRESULT ToolRunner::Execute(const OLECHAR* toolName, IAddJoinA* arguments, IUnknown* environment,
                            ITrackCancel* trackCancel, IGPToolResult** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    try {
        auto messages = ComPtr<IGPMessages>::Attach(new GPMessages());
        std::vector<ComPtr<IGPValue>> outputs;
        std::vector<std::u16string> texts;
        HRESULT hr = ArgumentTexts(arguments, &texts);
        // The lookup is skipped when reading the arguments failed, so tool stays null and the
        // original error reaches the result without a message about a missing tool.
        GPHostTool tool = SUCCEEDED(hr) ? GPHostTools::Find(GPText::View(toolName)) : nullptr;
        if (SUCCEEDED(hr) && tool == nullptr) {
            GPMessageService::Add(GPMessageError, GPMsgNoHostTool, toolName, nullptr, messages.Get());
            hr = E_INVALIDARG;
        }
        if (tool) hr = tool(texts, environment, trackCancel, messages.Get(), &outputs);
        *result = new GPToolResult(hr, std::move(outputs), messages);
        return hr;
    } catch (...) {
        // An exception thrown before the result object exists leaves the output null.
        return E_FAIL;
    }
}
