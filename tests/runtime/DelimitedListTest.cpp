/*
 * Checks how DelimitedList splits text by flattening a list into plain UTF-16 strings and
 * comparing them with the expected pieces. A table drives the two flags and the delimiter sets,
 * and a second test covers indexing past the end and null text.
 */
#include "platform/runtime/DelimitedList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<std::u16string> Pieces(const DelimitedList& list) {
    std::vector<std::u16string> r;
    for (const String& s : list) r.push_back(s.Str());
    return r;
}

TEST(DelimitedList, FlagsAndDelimiters) {
    using V = std::vector<std::u16string>;
    struct Case {
        const char16_t* text;
        const char16_t* delimiters;
        bool trim;
        bool drop;
        V expected;
    };
    // Trimming comes before the drop decision: "a, ,b" keeps its " " piece when only drop is set,
    // but loses it when both are set. Each character of the delimiter text splits on its own, and
    // an empty delimiter text leaves the whole input as one piece.
    const Case cases[] = {
        {u"time, depth, lat", u",", true, true, {u"time", u"depth", u"lat"}},
        {u"time, depth, lat", u",", false, false, {u"time", u" depth", u" lat"}},
        {u"a,,b", u",", false, false, {u"a", u"", u"b"}},
        {u"a,,b", u",", false, true, {u"a", u"b"}},
        {u"a, ,b", u",", false, true, {u"a", u" ", u"b"}},
        {u"a, ,b", u",", true, true, {u"a", u"b"}},
        {u"a, ,b", u",", true, false, {u"a", u"", u"b"}},
        {u"", u",", false, false, {u""}},
        {u"", u",", true, true, {}},
        {u",", u",", true, true, {}},
        {u"  only  ", u",", true, true, {u"only"}},
        {u"whole text", u"", false, false, {u"whole text"}},
        {u"temp = Temperature", u"\t= ", true, true, {u"temp", u"Temperature"}},
        {u"x\ty=z", u"\t= ", false, false, {u"x", u"y", u"z"}},
        {u"a;b,c", u";,", true, true, {u"a", u"b", u"c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pieces(DelimitedList(c.text, c.delimiters, c.trim, c.drop)), c.expected)
            << String(c.text).Utf8() << " trim=" << c.trim << " drop=" << c.drop;
    }
}

TEST(DelimitedList, IndexOutOfRangeGivesEmptyText) {
    DelimitedList list(u"a,b", u",", true, true);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list[1], u"b");
    EXPECT_TRUE(list[2].IsEmpty());
    // Null text behaves like empty text here, giving no pieces while dropping is on.
    EXPECT_EQ(DelimitedList(static_cast<const OLECHAR*>(nullptr), u",", true, true).Count(), 0u);
}
}  // namespace
