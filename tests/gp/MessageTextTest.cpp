// A message gives back its text exactly as it was given, whatever UTF-16 it holds, however it was made.

#include "platform/gp/GPMessageText.h"
#include "platform/gp/IClone.h"
#include "tests/gp/GPTestSupport.h"

namespace {
// Passes a fixed set of UTF-16 strings, some of them malformed, through the message text coder and
// the message classes, and compares what comes back. One test encodes and decodes each string,
// then gives it to a message list by three calls and to a message directly. The other compares a
// message with its clone for each pair of strings. The coder has to keep a whole string, while
// messages take zero-terminated text and so end at the first zero.
std::u16string DescriptionOf(IGPMessage* message) {
    BString text;
    EXPECT_EQ(message->GetDescription(&text), S_OK);
    return std::u16string(text.View());
}

// The entry with a zero inside needs its explicit length of 11, since a plain literal would end
// after "zero". The unpaired surrogates are not valid UTF-16, so a conversion that replaced bad
// units would change them and fail the test.
const std::u16string kTexts[] = {
    u"",
    u"json:{\"element\":\"table\"}",
    u"caf\u00e9 \u6e29\u5ea6 \U0001D4B3 \uFF21",
    std::u16string(u"zero\0inside", 11),
    std::u16string(1, char16_t(0xD835)),                                   // a high surrogate alone
    std::u16string{char16_t(0xDCB3), u'x'},                                // a low surrogate alone
    std::u16string{u'a', char16_t(0xDCB3), char16_t(0xD835)},              // the pair in the wrong order
    std::u16string{char16_t(0xD835), char16_t(0xD835), char16_t(0xDCB3)},  // a high one before a pair
};
}  // namespace

TEST(MessageText, EveryTextComesBackAsGiven) {
    auto service = Make<IGPMessageService>(CLSID_GPMessageService);
    for (const std::u16string& text : kTexts) {
        // Prints the string as numbers, because lone surrogates and zeros would not be readable in
        // a failure message.
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(text.begin(), text.end())));
        // Compares the whole string, so here the part after the zero has to survive as well.
        EXPECT_EQ(GPMessageText::Decode(GPMessageText::Encode(text)), text);
        EXPECT_TRUE(GPMessageText::Equal(GPMessageText::Encode(text), text));

        auto messages = Make<IGPMessages>(CLSID_GPMessages);
        // 3885 is the text alone; 3637 puts it into its own words.
        ASSERT_EQ(service->AddMessageWithTexts(0, 3885, text.c_str(), nullptr, messages.Get()), S_OK);
        ASSERT_EQ(service->AddMessageWithTexts(0, 3637, text.c_str(), nullptr, messages.Get()), S_OK);
        ASSERT_EQ(messages->AddMessage(0, 1, text.c_str()), S_OK);
        ComPtr<IGPMessage> alone, worded, added;
        ASSERT_EQ(messages->GetMessage(0, alone.Put()), S_OK);
        ASSERT_EQ(messages->GetMessage(1, worded.Put()), S_OK);
        ASSERT_EQ(messages->GetMessage(2, added.Put()), S_OK);
        // Building the expected text from c_str() cuts it at the first zero: "zero\0inside" is
        // expected back as "zero".
        EXPECT_EQ(DescriptionOf(alone.Get()), std::u16string(text.c_str()));
        EXPECT_NE(DescriptionOf(worded.Get()).find(text.c_str()), std::u16string::npos);
        EXPECT_EQ(DescriptionOf(added.Get()), std::u16string(text.c_str()));

        auto message = Make<IGPMessage>(CLSID_GPMessage);
        BString given(text);
        ASSERT_EQ(message->PutDescription(given.Get()), S_OK);
        BString back;
        ASSERT_EQ(message->GetDescription(&back), S_OK);
        EXPECT_EQ(back.View(), std::u16string(text.c_str()));
    }
}

TEST(MessageText, MessagesAreEqualOnlyWithTheSameText) {
    auto first = ComPtr<IClone>::QueryFrom(Make<IGPMessage>(CLSID_GPMessage));
    ASSERT_TRUE(first);
    for (const std::u16string& a : kTexts) {
        // This is a second interface on the object behind first, so putting a text here changes
        // what first compares.
        auto message = ComPtr<IGPMessage>::QueryFrom(first);
        BString text(a);
        ASSERT_EQ(message->PutDescription(text.Get()), S_OK);
        ComPtr<IClone> copy;
        // The copy is made once for each a; the inner loop then replaces only its description,
        // leaving everything else as cloned.
        ASSERT_EQ(first->Clone(copy.Put()), S_OK);
        for (const std::u16string& b : kTexts) {
            auto other = ComPtr<IGPMessage>::QueryFrom(copy);
            BString otherText(b);
            ASSERT_EQ(other->PutDescription(otherText.Get()), S_OK);
            VARIANT_BOOL equal = VARIANT_FALSE;
            ASSERT_EQ(first->IsEqual(copy.Get(), &equal), S_OK);
            // A text is given up to its first zero.
            EXPECT_EQ(equal == VARIANT_TRUE, std::u16string(a.c_str()) == std::u16string(b.c_str()));
        }
    }
}
