// The host tool "AddJoin" refuses arguments it cannot join on before it reads any data: in gp_tests no
// layer library is loaded, so an accepted call ends at the missing joined-layer class.

#include "platform/gp/IGPToolRunner.h"
#include "platform/runtime/BString.h"
#include "tests/gp/GPTestSupport.h"

namespace {

// The run's result and the text of its first message.
std::pair<HRESULT, std::u16string> RunAddJoin(std::initializer_list<const char16_t*> texts) {
    // Arguments are added as text in the order given, so their place in the list is their place in
    // the tool's call.
    auto runner = Make<IAddJoinB>(CLSID_ToolRunner);
    auto arguments = Make<IAddJoinA>(CLSID_ToolArgumentArray);
    for (const char16_t* text : texts) {
        VARIANT argument;
        VariantInit(&argument);
        argument.vt = VT_BSTR;
        argument.bstrVal = SysAllocString(text);
        arguments->Add(&argument);
        // Frees the string allocated for this turn.
        VariantClear(&argument);
    }
    ComPtr<IGPToolResult> result;
    const HRESULT hr = runner->Execute(u"AddJoin", arguments.Get(), nullptr, nullptr, result.Put());
    ComPtr<IGPMessages> messages;
    ComPtr<IGPMessage> message;
    BString text;
    // Each step is checked, so a run without a result or a message gives an empty text, in which
    // the expected words are not found.
    if (result && SUCCEEDED(result->GetMessages(messages.Put())) && messages &&
        SUCCEEDED(messages->GetMessage(0, message.Put())) && message)
        message->GetDescription(&text);
    return {hr, text.Str()};
}

// In order: too few arguments, an empty key, a missing table, an unknown join type and an unusable
// last argument. "#" counts as empty for the required argument 3, while as argument 5 it is passed
// over, so that the check goes on to "maybe".
TEST(AddJoin, RefusesArgumentsItCannotJoinOn) {
    struct Case {
        std::initializer_list<const char16_t*> arguments;
        const char16_t* said;
    } cases[] = {
        {{u"/w/a.gpkg/fc", u"InstanceID", u"/w/a.gpkg/t"}, u"AddJoin takes"},
        {{u"/w/a.gpkg/fc", u"", u"/w/a.gpkg/t", u"InstanceID"}, u"argument 2 is empty"},
        {{u"/w/a.gpkg/fc", u"InstanceID", u"#", u"InstanceID"}, u"argument 3 is empty"},
        {{u"/w/a.gpkg/fc", u"InstanceID", u"/w/a.gpkg/t", u"InstanceID", u"OUTER"}, u"OUTER"},
        {{u"/w/a.gpkg/fc", u"InstanceID", u"/w/a.gpkg/t", u"InstanceID", u"#", u"maybe"}, u"maybe"},
    };
    for (const Case& c : cases) {
        const auto [hr, text] = RunAddJoin(c.arguments);
        EXPECT_EQ(hr, E_INVALIDARG) << BString(c.said).Utf8();
        EXPECT_NE(text.find(c.said), std::u16string::npos) << BString(text).Utf8();
    }
}

TEST(AddJoin, AcceptedArgumentsGoOnToTheJoinedLayer) {
    const auto [hr, text] = RunAddJoin(
        {u"/w/a.gpkg/fc", u"InstanceID", u"/w/a.gpkg/t", u"InstanceID", u"KEEP_ALL", u"true", u"j"});
    // Any failure will do here; the message shows that the arguments were accepted and the run got
    // as far as the layer.
    EXPECT_TRUE(FAILED(hr));
    EXPECT_NE(text.find(u"no joined layers"), std::u16string::npos) << BString(text).Utf8();
}

}  // namespace
