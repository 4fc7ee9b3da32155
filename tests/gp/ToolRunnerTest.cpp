// Host tools run by name through the tool runner.

#include "platform/gp/GPHostTools.h"
#include "platform/gp/IGPToolRunner.h"
#include "platform/runtime/Variant.h"
#include "tests/gp/GPTestSupport.h"

namespace {

// Runs a tool that is an ordinary function registered under a name, and checks how the runner
// passes arguments in and results out. JoinTexts puts a bar after each argument, so its single
// output shows their number, order and exact text. Callers wrap each text in a VARIANT, add it to
// an argument array and execute the tool by name. The failure cases check the returned codes and
// the messages held by the result.
HRESULT JoinTexts(const std::vector<std::u16string>& arguments, IUnknown*, ITrackCancel*, IGPMessages*,
                  std::vector<ComPtr<IGPValue>>* outputs) {
    std::u16string joined;
    for (const auto& argument : arguments) joined += argument + u"|";
    outputs->push_back(ValueFromText(Make<IGPDataType>(CLSID_StringDataType).Get(), joined));
    return S_OK;
}

void AddText(IAddJoinA* arguments, const char16_t* text) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BSTR;
    argument.bstrVal = SysAllocString(text);
    EXPECT_EQ(arguments->Add(&argument), S_OK);
    // Clearing frees the string allocated above, so the array needs its own copy for the text to
    // reach the tool later.
    VariantClear(&argument);
}

TEST(ToolRunner, RunsARegisteredHostToolWithItsArguments) {
    GPHostToolRegistration registration(u"JoinTexts", &JoinTexts);
    auto runner = Make<IAddJoinB>(CLSID_ToolRunner);
    auto arguments = Make<IAddJoinA>(CLSID_ToolArgumentArray);
    for (const char16_t* text : {u"layer", u"InstanceID", u"/w/obs", u"InstanceID", u"#", u"true"})
        AddText(arguments.Get(), text);
    ComPtr<IGPToolResult> result;
    // The tool was registered as "JoinTexts", so its name is matched without regard to case.
    ASSERT_EQ(runner->Execute(u"jointexts", arguments.Get(), nullptr, nullptr, result.Put()), S_OK);
    ComPtr<IGPValue> output;
    ASSERT_EQ(result->GetOutput(0, output.Put()), S_OK);
    // The repeated "InstanceID" and the "#" arrive unchanged: the runner neither merges equal
    // arguments nor drops the placeholder.
    EXPECT_EQ(TextOf(output.Get()), u"layer|InstanceID|/w/obs|InstanceID|#|true|");
    EXPECT_EQ(result->GetOutput(1, output.Put()), E_INVALIDARG);
    // Registration goes by name for the whole process, so the tool is removed before other tests
    // run.
    GPHostTools::Unregister(u"JoinTexts");
}

TEST(ToolRunner, UnknownToolAndWrongArgumentsFail) {
    auto runner = Make<IAddJoinB>(CLSID_ToolRunner);
    ComPtr<IGPToolResult> result;
    EXPECT_EQ(runner->Execute(u"NoSuchTool", nullptr, nullptr, nullptr, result.Put()), E_INVALIDARG);
    ComPtr<IGPMessages> messages;
    // A result is handed out even though the call failed, because it carries the messages that
    // explain the failure.
    result->GetMessages(messages.Put());
    LONG severity = 0;
    messages->GetMaxSeverity(&severity);
    EXPECT_EQ(severity, 100);

    auto arguments = Make<IAddJoinA>(CLSID_ToolArgumentArray);
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    number.lVal = 3;
    arguments->Add(&number);
    // The tool name is as unknown as before, but the code differs: the integer argument is refused
    // before the name is looked up.
    EXPECT_EQ(runner->Execute(u"NoSuchTool", arguments.Get(), nullptr, nullptr, result.Put()),
              DISP_E_TYPEMISMATCH);

    VARIANT_BOOL add = VARIANT_FALSE;
    runner->GetAddOutputsToMap(&add);
    EXPECT_EQ(add, VARIANT_TRUE);
}

}  // namespace
