/*
 * Runs a table of JSON texts through ReadRegistryJson and checks both halves of its contract:
 * which texts it takes, and that a taken text gives the same value as nlohmann's parser. A
 * declined text returns no value.
 */
#include "platform/com/RegistryJsonReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The quick reader either declines a text or reads exactly what nlohmann's parser reads from it.
TEST(RegistryJsonReader, ReadsWhatTheFullParserReadsOrDeclines) {
    struct Case {
        std::string text;
        // True when the quick reader must return a value; false covers both broken JSON and valid
        // forms it leaves to the full parser, such as -1, arrays and 18446744073709551615.
        bool taken;
    };
    const Case cases[] = {
        {R"({"HKEY_CLASSES_ROOT": {}})", true},
        {"{\n \"HKEY_CLASSES_ROOT\": {\n  \"keys\": {\"a\": {\"values\": {\"\": {\"data\": \"x\", \"type\": "
         "\"REG_SZ\"}}}}\n }\n}\n",
         true},
        {R"({"k": {"data": 4294967295, "type": "REG_DWORD"}})", true},
        {R"({"k": 0, "l": 18446744073709551615})", false},
        {R"({"k": 1234567890123456789})", true},
        {R"({"k": "tab\tquote\"slash\/back\\nl\n"})", true},
        {R"({"k": "\u00e9"})", false},
        {"{\"k\": \"caf\xc3\xa9\"}", false},
        {R"({"k": -1})", false},
        {R"({"k": 1.5})", false},
        {R"({"k": 1e3})", false},
        {R"({"k": 01})", false},
        {R"({"k": [1]})", false},
        {R"({"k": true})", false},
        {R"({"k": 1, "k": 2})", false},
        {R"({"k": 1} x)", false},
        {R"({"k": 1,})", false},
        {R"({"k" 1})", false},
        {R"({"k": "open)", false},
        {"", false},
        {"\"text\"", true},
        {"\xef\xbb\xbf{}", false},
    };
    for (const Case& c : cases) {
        const auto quick = ReadRegistryJson(c.text);
        EXPECT_EQ(quick.has_value(), c.taken) << c.text;
        // The full parser runs only for taken texts, because it throws on malformed ones.
        if (quick) {
            EXPECT_EQ(*quick, nlohmann::json::parse(c.text)) << c.text;
        }
    }
}

}  // namespace
