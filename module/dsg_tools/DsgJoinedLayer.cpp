/*
 * Runs the host's AddJoin tool on two written outputs and packs the layer it returns into the
 * join-layer parameter. The run uses the calling tool's own environment and cancel tracker, and
 * its outcome is read from both the HRESULT and the result object. Failures end in a warning and
 * not in a return code, so the caller is not told of them.
 */
#include "module/dsg_tools/DsgJoinedLayer.h"

#include "module/dsg_tools/GPNetCDFDSGToFeatureClassBase.h"
#include "module/toolkit/MessageNumbers.h"
#include "platform/features/FeatureClass.h"
#include "platform/gp/GPMessageService.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPToolRunner.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

namespace {

void Warn(IGPMessages* messages, const std::string& text) {
    GPMessageService::Add(GPMessageWarning, vorn::kMsgToolText, BString::FromUtf8(text), nullptr, messages);
}

// The first error text of a host tool's run, or a fallback.
std::string FailureText(IGPToolResult* result, HRESULT hr) {
    ComPtr<IGPMessages> messages;
    LONG count = 0;
    if (result != nullptr && SUCCEEDED(result->GetMessages(messages.Put())) && messages &&
        SUCCEEDED(messages->GetCount(&count))) {
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IGPMessage> message;
            LONG level = 0;
            BString text;
            if (SUCCEEDED(messages->GetMessage(i, message.Put())) && message &&
                SUCCEEDED(message->GetType(&level)) && level >= GPMessageError &&
                SUCCEEDED(message->GetDescription(&text)) && !text.IsEmpty())
                return text.Utf8();
        }
    }
    // The cast to uint32_t keeps the number unsigned: E_FAIL, 0x80004005, reads as 2147500037.
    return "failure " + std::to_string(static_cast<unsigned long>(static_cast<uint32_t>(hr)));
}

HRESULT AddText(IAddJoinA* arguments, const BString& text) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BSTR;
    // The variant borrows the string, which text still owns, so it must not be cleared here.
    argument.bstrVal = const_cast<BSTR>(text.Get());
    return arguments->Add(&argument);
}

}  // namespace

void MakeJoinedLayer(GPNetCDFDSGToFeatureClassBase& tool, IArray* values, LONG joinIndex,
                     const features::FeatureClass& featureClass, const features::FeatureClass* joined) {
    const BString name = GPNetCDFDSGToFeatureClassBase::ValueText(values, joinIndex);
    // An empty name means that no join was asked for, so there is nothing to warn about.
    if (name.IsEmpty()) return;
    IGPMessages* messages = tool.RunMessages();
    if (joined == nullptr)
        return Warn(messages, "the joined layer \"" + name.Utf8() +
                                  "\" was not made: no table was written to join " + featureClass.Path() +
                                  " to (out_table_name)");
    const features::FeatureClass& table = *joined;
    const std::string what = "the joined layer \"" + name.Utf8() + "\" of " + featureClass.Path() + " and " +
                             table.Path() + " was not made: ";
    ComPtr<IAddJoinB> runner;
    ComPtr<IAddJoinA> arguments;
    HRESULT hr = AfCreateInstance(CLSID_ToolRunner, runner.Put());
    if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_ToolArgumentArray, arguments.Put());
    if (FAILED(hr)) return Warn(messages, what + "the host cannot run tools");
    const BString key(u"InstanceID");
    // The tool takes its arguments by position: each dataset path is followed by its key field,
    // and the layer name comes last.
    for (const BString& text : {BString::FromUtf8(featureClass.Path()), key, BString::FromUtf8(table.Path()),
                                key, BString(u"#"), BString(u"true"), name}) {
        hr = AddText(arguments.Get(), text);
        if (FAILED(hr)) return Warn(messages, what + "its arguments cannot be made");
    }
    // If the setting cannot be read, the initial TRUE is what gets restored.
    VARIANT_BOOL kept = VARIANT_TRUE;
    runner->GetAddOutputsToMap(&kept);
    runner->PutAddOutputsToMap(VARIANT_FALSE);
    ComPtr<IGPToolResult> result;
    hr = runner->Execute(u"AddJoin", arguments.Get(), tool.RunEnvironment(), tool.RunTrackCancel(),
                         result.Put());
    // Restored before the result is looked at, so success and failure both leave the runner as it
    // was.
    runner->PutAddOutputsToMap(kept);
    ComPtr<IGPValue> layer;
    LONG outputs = 0;
    if (SUCCEEDED(hr) && result && SUCCEEDED(result->GetOutputCount(&outputs)) && outputs > 0 &&
        SUCCEEDED(result->GetOutput(0, layer.Put())) && layer &&
        SUCCEEDED(GPFunctionBase::PackGPValue(layer.Get(), values, joinIndex)))
        return;
    // A run can succeed and still give no usable layer; E_FAIL then replaces the success code in
    // the fallback text.
    Warn(messages, what + "AddJoin: " + FailureText(result.Get(), FAILED(hr) ? hr : E_FAIL));
}
