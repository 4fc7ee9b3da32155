// Message lists, the message service and its catalogue.

#include "platform/gp/GPFunctionBase.h"
#include "platform/gp/GPMessageCatalogue.h"
#include "tests/gp/GPTestSupport.h"

namespace {

// Gives an empty text for a missing message, so a search for an expected word fails as a check and
// does not crash the test.
std::u16string DescriptionOf(IGPMessage* message) {
    BString text;
    if (message) message->GetDescription(&text);
    return text.Str();
}

TEST(MessageService, FillsInsertionsInOrder) {
    auto service = Make<IGPMessageService>(CLSID_GPMessageService);
    struct Case {
        LONG number;
        const char16_t* text1;
        const char16_t* text2;
        const char16_t* expected;
    };
    // The row for 971 shows both texts placed in order. The row for 3885 shows that braces within
    // an inserted text come out as they went in. Number 123456 shows the fallback, where the
    // number itself and the first text stand in for a catalogue text.
    for (const Case& c : {
             Case{2593, u"/data/out.nc", nullptr,
                  u"Cannot write /data/out.nc: the file is read-only or in use."},
             Case{971, u"Row Dimensions", u"Dimension Values",
                  u"Row Dimensions and Dimension Values must not name the same dimension."},
             Case{3885, u"json:{}", nullptr, u"json:{}"},
             Case{640, u"name", u"Numeric", u"Field name cannot be written: only Numeric fields can."},
             Case{123456, u"extra", nullptr, u"Message 123456. extra"},
         }) {
        BString text;
        ASSERT_EQ(service->FormatMessage(c.number, c.text1, c.text2, &text), S_OK);
        EXPECT_EQ(text.Str(), c.expected) << c.number;
    }
}

TEST(MessageService, EveryNumberTheToolsUseHasItsOwnText) {
    // Kept by hand: a number that a tool starts to use is covered only once it is added here.
    // Without a catalogue entry the user would see the bare fallback text.
    for (LONG number :
         {237,  238,  240,  241,  243,  244,  246,  249,  254,  271,  276,  614,  640,  675,  952,  964, 971,
          1782, 1783, 2073, 2593, 3388, 3554, 3558, 3565, 3568, 3572, 3597, 3636, 3637, 3638, 3885, 3942}) {
        EXPECT_NE(GPMessageCatalogue::Find(number), nullptr) << number;
    }
}

TEST(MessageService, ParameterMessagesGoToTheirParameter) {
    auto service = Make<IGPMessageService>(CLSID_GPMessageService);
    auto messages = Make<IGPMessages>(CLSID_GPMessages);
    ASSERT_EQ(service->AddParameterMessage(100, 2593, u"/x.nc", 2, messages.Get()), S_OK);
    LONG count = 0;
    messages->GetCount(&count);
    EXPECT_EQ(count, 3);  // parameters 0 and 1 got empty messages
    // The filler is a real message with number 0; a missing one would give -1.
    EXPECT_EQ(NumberOf(ParameterMessage(messages.Get(), 0).Get()), 0);
    auto message = ParameterMessage(messages.Get(), 2);
    EXPECT_EQ(NumberOf(message.Get()), 2593);
    EXPECT_EQ(LevelOf(message.Get()), 100);
    EXPECT_NE(DescriptionOf(message.Get()).find(u"/x.nc"), std::u16string::npos);

    // A fine parameter's message is replaced by an empty one.
    auto cleared = Make<IGPMessage>(CLSID_GPMessage);
    messages->ReplaceParameterMessage(2, cleared.Get());
    LONG severity = -1;
    messages->GetMaxSeverity(&severity);
    // The highest level follows the messages that are in the list now, so an error that was
    // replaced no longer counts.
    EXPECT_EQ(severity, 0);
    EXPECT_EQ(messages->ReplaceParameterMessage(-1, cleared.Get()), E_INVALIDARG);
    // Reading past the end gives S_FALSE and adds nothing, while writing past the end fills the
    // gap with empty messages.
    EXPECT_EQ(messages->GetParameterMessage(7, message.Put()), S_FALSE);
}

TEST(MessageService, ExecutionMessagesAreAppended) {
    auto service = Make<IGPMessageService>(CLSID_GPMessageService);
    auto messages = Make<IGPMessages>(CLSID_GPMessages);
    service->AddMessage(100, 271, messages.Get());
    service->AddMessageWithTexts(50, 3637, u"100", nullptr, messages.Get());
    messages->ReplaceParameterMessage(4, Make<IGPMessage>(CLSID_GPMessage).Get());  // empty ones in between
    auto other = Make<IGPMessages>(CLSID_GPMessages);
    // The source now has five entries: the two real messages at 0 and 1, and empty ones at 2 to 4.
    // Appending carries over only the real ones, so the count below is 2.
    other->AddMessages(messages.Get());
    LONG count = 0;
    other->GetCount(&count);
    ASSERT_EQ(count, 2);
    ComPtr<IGPMessage> second;
    other->GetMessage(1, second.Put());
    EXPECT_EQ(LevelOf(second.Get()), 50);
    EXPECT_NE(DescriptionOf(second.Get()).find(u"100"), std::u16string::npos);
    // With no list to append to, the message would be lost without notice, so the call is refused.
    EXPECT_EQ(service->AddMessage(100, 271, nullptr), E_POINTER);
}

TEST(MessageService, CheckForErrorsKeepsFailuresAndCatchesReportedErrors) {
    // One list runs through all three calls, and their order matters. The first finds it empty and
    // passes S_OK on. The second keeps E_ABORT but adds an error of its own. That error is what
    // turns the S_OK of the third into E_FAIL.
    auto messages = Make<IGPMessages>(CLSID_GPMessages);
    EXPECT_EQ(GPFunctionBase::CheckForErrors(S_OK, messages.Get()), S_OK);
    EXPECT_EQ(GPFunctionBase::CheckForErrors(E_ABORT, messages.Get()), E_ABORT);
    LONG severity = 0;
    messages->GetMaxSeverity(&severity);
    EXPECT_EQ(severity, 100);  // a failure never ends without an error in the list
    EXPECT_EQ(GPFunctionBase::CheckForErrors(S_OK, messages.Get()), E_FAIL);
}

TEST(MessageService, ReplaceBadParameterAndSetBadParameter) {
    auto messages = Make<IGPMessages>(CLSID_GPMessages);
    // Writing to index 1 of an empty list leaves an empty message at 0. The next call then
    // replaces that one and does not push the warning along. Mind the order of the arguments: this
    // call takes index, level and number, while SetBadParameter takes the number first and no
    // level, and reports at 100.
    GPFunctionBase::ReplaceBadParameter(messages.Get(), 1, 50, 3572, nullptr);
    GPFunctionBase::SetBadParameter(1783, 0, messages.Get(), u"");
    EXPECT_EQ(LevelOf(ParameterMessage(messages.Get(), 1).Get()), 50);
    EXPECT_EQ(NumberOf(ParameterMessage(messages.Get(), 0).Get()), 1783);
    EXPECT_EQ(LevelOf(ParameterMessage(messages.Get(), 0).Get()), 100);
}

}  // namespace
