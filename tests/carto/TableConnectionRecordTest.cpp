// The data connection of feature layers and table views as the map document keeps it: written and read back
// unchanged, and records that lack a member or hold one of the wrong type refused with the member named.

#include <gtest/gtest.h>

#include "platform/carto/TableConnectionRecord.h"

namespace {

using nlohmann::json;

TableConnectionRecord Features() {
    TableConnectionRecord r;
    r.workspace = u"/data/stations.nc";
    r.dataset = u"temp_Layer";
    r.variables = {u"temp", u"name"};
    r.x = u"lon";
    r.y = u"lat";
    r.z = u"alt";
    r.rowDimensions = {u"station"};
    r.dimensions = {{u"time", 1, u"2024-01-02"}};
    return r;
}

TEST(TableConnectionRecord, IsReadBackAsItWasWritten) {
    TableConnectionRecord table = Features();
    table.features = false;
    for (const TableConnectionRecord& written : {Features(), table}) {
        std::string error;
        const auto read = TableConnectionRecord::FromJson(written.ToJson(), &error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->ToJson(), written.ToJson());
        EXPECT_EQ(read->features, written.features);
    }
    // A table's record names no x, y, z or m.
    EXPECT_FALSE(table.ToJson().contains("x"));
}

TEST(TableConnectionRecord, RecordsWithoutWhatTheyNeedAreRefused) {
    struct Case {
        const char* what;
        const char* member;
        json value;  // null: the member is removed
        const char* reason;
    };
    const Case cases[] = {
        {"no workspace", "workspace", nullptr, "workspace"},
        {"variables not a list", "variables", "temp", "variables"},
        {"a variable that is no text", "variables", json::array({1}), "variables"},
        {"no variable", "variables", json::array(), "no variable"},
        {"x not a text", "x", 3, "\"x\""},
        {"dimensions not a list", "dimensions", json::object(), "dimensions"},
        {"an index that is no number", "dimensions", json::array({{{"name", "time"}, {"index", "one"}}}),
         "time"},
    };
    for (const Case& c : cases) {
        json record = Features().ToJson();
        if (c.value.is_null())
            record.erase(c.member);
        else
            record[c.member] = c.value;
        std::string error;
        EXPECT_FALSE(TableConnectionRecord::FromJson(record, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
