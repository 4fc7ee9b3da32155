// Names looked up as a user writes them: exact first, then without case, refused when two names differ
// from the text only in case.

#include <gtest/gtest.h>

#include "platform/netcdf/NameLookup.h"

TEST(NameLookup, ExactThenWithoutCaseAndTwoCaseOnlyMatchesAreAmbiguous) {
    const std::vector<std::string> names{"lat", "LON", "lon", "Level", "level2", "LEVEL2", "time", "time"};
    struct Case {
        const char* wanted;
        int index;
        const char* refusal;  // empty when found
    };
    const Case cases[] = {
        {"lon", 2, ""},    // exact, though LON differs from it only in case
        {"LON", 1, ""},    // exact
        {"LAT", 0, ""},    // the one name that differs only in case
        {"level", 3, ""},  // likewise
        {"Lon", -1, "\"Lon\" could be dimension \"LON\" or \"lon\": write the name as the file has it"},
        {"Level2", -1,
         "\"Level2\" could be dimension \"level2\" or \"LEVEL2\": write the name as the file has it"},
        {"TIME", 6, ""},  // one name listed twice is not two names
        {"depth", -1, "no dimension \"depth\""},
        {"", -1, "no dimension \"\""},
    };
    for (const Case& c : cases) {
        const NameLookup::Match match = NameLookup::Find(names, c.wanted);
        EXPECT_EQ(match.index, c.index) << c.wanted;
        if (match.Found())
            EXPECT_EQ(match.name, names[static_cast<size_t>(c.index)]) << c.wanted;
        else
            EXPECT_EQ(match.Refusal("dimension", c.wanted), c.refusal) << c.wanted;
    }
}
