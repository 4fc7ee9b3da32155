/*
 * Describes small fixture files through NetCDFFileDescription and compares its three outputs, the
 * messages, the markdown file and the CDL-like text, with expected texts and with each other.
 * Messages() and WriteFile() open a fixture anew for each call, and Table() and Titles() turn raw
 * messages into something to compare. The first message is a plain title line; those after it are
 * tables as JSON behind a "json:" prefix, and a table that has rows carries its header in row 0.
 * Later tests cover outputs that cannot be created and cancelling through the progress check.
 */
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "module/describe/CubeFileTest.h"
#include "module/describe/NetCDFFileDescription.h"
#include "platform/ncio/NcLock.h"
#include "platform/ncio/NcOpen.h"
#include "platform/runtime/UTF8Util.h"
#include "tests/describe/TestFiles.h"

namespace {
std::string Fixture(const std::string& name) {
    return std::string(NCGP_DESCRIBE_FIXTURE_DIR) + "/" + name;
}
std::u16string WideFixture(const std::string& name) {
    return UTF8Util::ToUtf16(Fixture(name));
}

std::vector<std::string> Messages(const std::string& fixture) {
    NetCDFFileDescription description(WideFixture(fixture));
    std::vector<std::string> messages;
    description.WriteMessages(
        [&](const std::u16string& text) { messages.push_back(UTF8Util::ToUtf8(text)); });
    return messages;
}

// Searching backwards from position 0 can only match at the start, and 5 is the length of the
// prefix. A missing prefix is recorded as a failure, but parsing goes on with the text after five
// characters and may throw.
nlohmann::json Table(const std::string& message) {
    EXPECT_EQ(message.rfind("json:", 0), 0u) << message;
    return nlohmann::json::parse(message.substr(5));
}

// The title of each table message, or the text itself for the file title.
std::vector<std::string> Titles(const std::vector<std::string>& messages) {
    std::vector<std::string> titles;
    for (const auto& message : messages) {
        if (message.rfind("json:", 0) != 0) {
            titles.push_back(message);
            continue;
        }
        const auto props = Table(message)["elementProps"];
        titles.push_back(props.contains("title") ? props["title"].get<std::string>() : "(no title)");
    }
    return titles;
}

// Returns the written text, read while folder is still in scope. The entry check before that makes
// each use also show that no temporary file stays beside the output.
std::string WriteFile(const std::string& fixture, const std::string& name, bool markdown) {
    ScratchFolder folder;
    NetCDFFileDescription description(WideFixture(fixture));
    const std::u16string path = UTF8Util::ToUtf16(folder.File(name));
    markdown ? description.WriteMarkdownFile(path) : description.WriteCdlFile(path);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{name});
    return ReadWholeFile(folder.File(name));
}
}  // namespace

TEST(DescriptionMessages, RootOnlyFileGivesTitleAndItsThreeTables) {
    const auto messages = Messages("root_only.nc");
    EXPECT_EQ(Titles(messages), (std::vector<std::string>{"NetCDF File: " + Fixture("root_only.nc"),
                                                          "Dimensions", "Variables", "Global Attributes"}));
}

TEST(DescriptionMessages, GroupsTableThenEachGroupWithContent) {
    const auto messages = Messages("all_types.nc4");
    // Sub-groups come as a heading table followed by the tables they have content for. /b/a stands
    // before /b, as the short name a sorts before b, and /empty gets no heading at all.
    EXPECT_EQ(Titles(messages),
              (std::vector<std::string>{"NetCDF File: " + Fixture("all_types.nc4"), "Groups", "Dimensions",
                                        "Variables", "Global Attributes", "Group:  /b/a", "Variables",
                                        "Group:  /b", "Dimensions", "Variables"}));
    // /empty is still listed here. The header cell is an object carrying its style, while the rows
    // below are plain strings.
    EXPECT_EQ(Table(messages[1])["data"].dump(),
              R"([[{"data":"Name","prop":{"font-weight":"bold"}}],["/"],["/b/a"],["/b"],["/empty"]])");
    EXPECT_EQ(Table(messages[5])["data"].dump(), "[]");
}

// Groups of one short name are listed in the order of a walk that takes each group's children in the file's
// order before what lies below them, not in the order of their full names.
TEST(DescriptionMessages, GroupsOfEqualNamesKeepTheirListingOrder) {
    const auto messages = Messages("nested_groups.nc4");
    const nlohmann::json groups = Table(messages.at(1));
    std::vector<std::string> listed;
    for (const auto& row : groups["data"])
        if (row[0].is_string()) listed.push_back(row[0].get<std::string>());
    // Sorted by the last part of the name, with ties staying in walk order: /z comes before /a/z
    // because the root's children are visited before anything deeper, although /a/z is the smaller
    // full name.
    EXPECT_EQ(listed, (std::vector<std::string>{"/", "/a", "/a/a", "/m/a", "/z/a", "/z/a/a", "/z/b", "/m",
                                                "/z", "/a/z", "/m/a/z"}));
}

TEST(DescriptionMessages, AwkwardTextsStayValidJson) {
    const auto messages = Messages("awkward_text.nc4");
    // The title, then dimensions, variables and global attributes; the indexes 2 and 3 below rely
    // on these four.
    ASSERT_EQ(messages.size(), 4u);
    const auto variables = Table(messages[2])["data"];
    // The name in the file has quotes around the q; a message drops them, while the markdown file
    // keeps them.
    EXPECT_EQ(variables[2][0], "temperature_q");
    EXPECT_EQ(variables[2][3], "bell = ring\x07, note = back\\slash quoted tabherenew line | bar");
    EXPECT_EQ(variables[1][3], "long_name = Temp\xc3\xa9rature \xe6\xb8\xa9\xe5\xba\xa6");
    const auto attributes = Table(messages[3])["data"];
    // Texts such as these would close the table or escape the quote after them if they were put
    // into the JSON unescaped.
    EXPECT_EQ(attributes[1][1], "}]},{x:");
    EXPECT_EQ(attributes[2][1], "ends in \\");
}

TEST(DescriptionMessages, FileThatCannotBeOpenedGivesOnlyItsTitle) {
    ScratchFolder folder;
    const std::string notNetCDF = folder.File("text.nc");
    { std::ofstream(notNetCDF) << "not a NetCDF file\n"; }
    for (const std::string& path : {folder.File("missing.nc"), notNetCDF, std::string()}) {
        NetCDFFileDescription description(UTF8Util::ToUtf16(path));
        EXPECT_FALSE(description.IsOpen());
        EXPECT_FALSE(description.OpenError().empty()) << path;
        EXPECT_EQ(description.GroupCount(), 0);
        std::vector<std::u16string> messages;
        description.WriteMessages([&](const std::u16string& text) { messages.push_back(text); });
        EXPECT_EQ(messages, std::vector<std::u16string>{u"NetCDF File: " + UTF8Util::ToUtf16(path)});
        // For a file that is not open both writers return without throwing and create nothing,
        // which the entry list after the loop confirms.
        description.WriteMarkdownFile(UTF8Util::ToUtf16(folder.File("out.md")));
        description.WriteCdlFile(UTF8Util::ToUtf16(folder.File("out.cdl")));
    }
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"text.nc"});
}

namespace {
// Messages lose the quotes that the files keep, so quotes are taken out before the two are
// compared.
std::string WithoutQuotes(std::string text) {
    std::erase(text, '"');
    return text;
}

// Cells must be strings. With the separator " | ", the cells temp, float, lat give "temp | float |
// lat" from index 0 and "float | lat" from index 1.
std::string Joined(const nlohmann::json& cells, std::size_t from, const std::string& separator) {
    std::string text;
    for (std::size_t i = from; i < cells.size(); ++i)
        text += (i > from ? separator : "") + cells[i].get<std::string>();
    return text;
}
}  // namespace

// The messages and the files are written from one reading of the file: every row of every table message is a
// row of the markdown file, and every variable and global attribute of the messages has its line in the
// CDL-like file.
TEST(DescriptionFiles, MessagesAndFilesAgree) {
    for (const char* fixture : {"all_types.nc4", "root_only.nc", "cdf5.nc", "cube.nc"}) {
        SCOPED_TRACE(fixture);
        const auto messages = Messages(fixture);
        const std::string markdown = WithoutQuotes(WriteFile(fixture, "out.md", true));
        const std::string cdl = WithoutQuotes(WriteFile(fixture, "out.cdl", false));
        ASSERT_GT(messages.size(), 1u);
        // Message 0 is the plain title, and row 0 of each table is its header, so both loops start
        // at 1.
        for (std::size_t m = 1; m < messages.size(); ++m) {
            const auto table = Table(messages[m]);
            const std::string title = table["elementProps"]["title"];
            const auto& data = table["data"];
            for (std::size_t r = 1; r < data.size(); ++r) {
                const auto& row = data[r];
                // The line breaks on both sides make this a match of a whole line, not of a part
                // of a longer row.
                EXPECT_NE(markdown.find("\n| " + Joined(row, 0, " | ") + " |\n"), std::string::npos) << row;
                if (title == "Variables") {
                    // The columns are name, type, dimensions and attributes. The row temp, float,
                    // lat becomes "float temp(lat", and the search below adds the closing bracket;
                    // spaces between dimensions are dropped because the CDL-like text has none
                    // there.
                    std::string declared = row[1].get<std::string>() + " " + row[0].get<std::string>() + "(";
                    for (char c : row[2].get<std::string>()) {
                        if (c != ' ') declared += c;
                    }
                    EXPECT_NE(cdl.find("\t" + declared + "); \n"), std::string::npos) << row;
                } else if (title == "Global Attributes") {
                    const std::string line =
                        row[0].get<std::string>() + " = " + row[1].get<std::string>() + " ;";
                    EXPECT_NE(cdl.find("\t" + line + "\n"), std::string::npos) << row;
                }
            }
        }
    }
}

TEST(DescriptionFiles, CdlOfTheSmallestFile) {
    // Compared in full, so the space after a variable's semicolon and the line holding a single
    // tab are part of the format.
    EXPECT_EQ(WriteFile("example_lat.nc", "out.cdl", false), "NetCDF File: " + Fixture("example_lat.nc") +
                                                                 " {\n"
                                                                 "\tdimensions:\n"
                                                                 "\t\tlat = 180 ;\n"
                                                                 "\tvariables:\n"
                                                                 "\t\tfloat temp(lat); \n"
                                                                 "\t\t\ttemp:units = \"K\" ;\n"
                                                                 "\t\n"
                                                                 "} // End of NetCDF file");
}

TEST(DescriptionFiles, CdlNestsGroupsAndKeepsEmptyOnes) {
    const std::string text = WriteFile("all_types.nc4", "out.txt", false);
    // Each piece starts with a line break, so its count of tabs is checked exactly: a nested group
    // shifts everything in it by one tab. Group a lies inside b here, and empty is written
    // although it has nothing in it.
    for (const char* piece : {
             "\n\t\thuge = 3000000000 ;",
             "\n\t\tobs = UNLIMITED ; // (3 currently)",
             "\n\t\tfloat f(n); \n\t\t\tf:v = 0.1,-2.5e-07 ;",
             "\n\t\tint64 i64(obs); \n\t\t\ti64:v = -9223372036854775807 ;",
             "\n\t\tstring str(n); \n\t\t\tstr:v = \"first\",\"second, with comma\",\"\" ;",
             "\n\t\tpoint_t p(n); \n\t\t\tp:v = {1, 2.5},{3, 4.5},{5, 6.5} ;",
             "\n\t\tblob_t o(); \n\t\t\to:v = 0XDEADBEEF ;",
             "\n\t\tragged_t r(n); \n\t\t\tr:v = {1, 2},{3} ;",
             "\n\t// global attributes:\n\t\tint64s = 1,-2 ;\n\t\tnames = \"a\",\"b\" ;\n\t\ttitle = \"All "
             "types\" ;\n",
             "\n\tgroup:  b{\n\t\tdimensions:\n\t\t\td = 2 ;\n\t\tvariables:\n\t\t\tint v(d); ",
             "\n\t\tgroup:  a{\n\t\t\tvariables:\n\t\t\t\tblob_t blob(); \n\t\t\t\tragged_t w(); ",
             "\n\t\t} // group: a\n",
             "\n\t} // group: b\n",
             "\n\tgroup:  empty{\n\t\t\n\t} // group: empty\n\n} // End of NetCDF file",
         }) {
        EXPECT_NE(text.find(piece), std::string::npos) << "missing: " << piece << "\nin:\n" << text;
    }
}

TEST(DescriptionFiles, MarkdownOfTheSmallestFile) {
    EXPECT_EQ(WriteFile("example_lat.nc", "out.md", true),
              "# NetCDF File Description\n\n"
              "NetCDF File: " +
                  Fixture("example_lat.nc") +
                  "\n\n"
                  "### Dimensions\n\n"
                  "| Dimension | Size | Variables |\n"
                  "| :--- | :---: | :--- |\n"
                  "| lat | 180 | temp |\n"
                  "\n"
                  "### Variables\n\n"
                  "| Variable | Data Type | Dimensions | Attributes |\n"
                  "| :--- | :--- | :--- | :--- |\n"
                  "| temp | float | lat | units = \"K\" |\n"
                  "\n");
}

TEST(DescriptionFiles, MarkdownHeadsSubGroupsWithContent) {
    const std::string text = WriteFile("all_types.nc4", "out.md", true);
    EXPECT_NE(text.find("### Groups\n\n| Name |\n| :--- |\n| / |\n| /b/a |\n| /b |\n| /empty |\n"),
              std::string::npos);
    EXPECT_NE(text.find("\n\n### Group:  /b/a\n\n\n\n\n### Variables\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n### Group:  /b\n"), std::string::npos);
    // In the Groups table the name is followed by " |", so this text would come from a heading for
    // the empty group, which must not be written.
    EXPECT_EQ(text.find("/empty\n\n"), std::string::npos);
}

TEST(DescriptionFiles, CubeFilesCarryTheNotice) {
    const std::string notice = UTF8Util::ToUtf8(kCubeNotice);
    const std::string markdown = WriteFile("cube.nc", "out.md", true);
    // The notice is expected between the title and the first section of both files; searching at
    // position 0 makes these checks tests of the beginning, leaving the rest of the text open.
    EXPECT_EQ(markdown.rfind("# NetCDF File Description\n\nNetCDF File: " + Fixture("cube.nc") + "\n\n\n" +
                                 notice + "\n\n### Dimensions",
                             0),
              0u)
        << markdown;
    const std::string cdl = WriteFile("cube.nc", "out.cdl", false);
    EXPECT_EQ(cdl.rfind("NetCDF File: " + Fixture("cube.nc") + " {\n" + notice + "\n\n\tdimensions:", 0), 0u)
        << cdl;
    EXPECT_EQ(WriteFile("not_cube.nc", "out.md", true).find(notice), std::string::npos);
}

TEST(DescriptionFiles, CubeTestLooksOnlyAtDescription) {
    struct Case {
        const char* fixture;
        bool cube;
    };
    for (const Case& c : {Case{"cube.nc", true}, Case{"not_cube.nc", false}, Case{"root_only.nc", false}}) {
        // The file is opened before the lock is taken, and the lock, declared last, is released
        // before the handle is destroyed. IsCubeFile gets the bare id, so the lock is held around
        // that call.
        const ncio::NcHandle file = ncio::NcOpen(ncio::NcSource(Fixture(c.fixture)));
        ncio::NcLock lock;
        EXPECT_EQ(IsCubeFile(file.Id()), c.cube) << c.fixture;
    }
}

TEST(DescriptionFiles, AnOutputThatCannotBeCreatedThrowsAndLeavesNothing) {
    ScratchFolder folder;
    NetCDFFileDescription description(WideFixture("root_only.nc"));
    const std::u16string inMissingFolder = UTF8Util::ToUtf16(folder.File("missing/out.md"));
    EXPECT_THROW(description.WriteMarkdownFile(inMissingFolder), std::runtime_error);
    EXPECT_THROW(description.WriteCdlFile(UTF8Util::ToUtf16(folder.File("missing/out.cdl"))),
                 std::runtime_error);
    EXPECT_TRUE(folder.Entries().empty());
}

TEST(DescriptionFiles, EveryFileFormatIsDescribed) {
    for (const char* fixture : {"offset64.nc", "cdf5.nc", "root_only.nc", "all_types.nc4"}) {
        const std::string text = WriteFile(fixture, "out.cdl", false);
        EXPECT_TRUE(text.ends_with("\n} // End of NetCDF file")) << fixture;
    }
    const std::string cdf5 = WriteFile("cdf5.nc", "out.cdl", false);
    // 18446744073709551615 is the largest unsigned 64-bit value: read as signed it would come out
    // as -1, and rounded through a double it would end in 616. Likewise 200 read as a signed byte
    // would be -56.
    EXPECT_NE(cdf5.find("\n\t\tuint64 ids(x); \n\t\t\tids:first = 18446744073709551615 ;"), std::string::npos)
        << cdf5;
    EXPECT_NE(cdf5.find("\n\t\tubyte flags(x); \n\t\t\tflags:valid_max = 200 ;"), std::string::npos);
    const std::string offset = WriteFile("offset64.nc", "out.cdl", false);
    EXPECT_NE(offset.find("\n\t\tt = UNLIMITED ; // (0 currently)"), std::string::npos) << offset;
}

TEST(DescriptionFiles, NamesAndTextsReachTheFilesAsUtf8) {
    const std::string cdl = WriteFile("awkward_text.nc4", "out.cdl", false);
    EXPECT_NE(cdl.find("\n\t\tfloat caf\xc3\xa9(); \n\t\t\tcaf\xc3\xa9:long_name = \"Temp\xc3\xa9rature "
                       "\xe6\xb8\xa9\xe5\xba\xa6\" ;"),
              std::string::npos)
        << cdl;
    EXPECT_NE(cdl.find("\n\t\ttemp | 1 = 1 ;"), std::string::npos);
    const std::string md = WriteFile("awkward_text.nc4", "out.md", true);
    EXPECT_NE(
        md.find("| caf\xc3\xa9 | float |  | long_name = \"Temp\xc3\xa9rature \xe6\xb8\xa9\xe5\xba\xa6\" |"),
        std::string::npos)
        << md;
    // A bar would end a markdown cell, so it is taken out of the name here, leaving two spaces,
    // while the CDL-like text above keeps "temp | 1".
    EXPECT_NE(md.find("| temp  1 | 1 | temperature_\"q\" |"), std::string::npos) << md;
}

// Every output counts the file's variables, all groups together, and one told to stop ends at once: the
// messages stop coming and a description file is not put in place.
TEST(DescriptionProgress, EachOutputCountsVariablesAndStopsWhenTold) {
    ScratchFolder folder;
    NetCDFFileDescription description(WideFixture("all_types.nc4"));
    std::vector<std::int64_t> counts;
    std::int64_t total = 0;
    description.SetProgressCheck([&](std::int64_t done, std::int64_t all) {
        counts.push_back(done);
        total = all;
        return true;
    });
    description.WriteCdlFile(UTF8Util::ToUtf16(folder.File("all.txt")));
    // More than one variable is needed for the second half, so that a stop at the first count
    // after 0 comes before the end.
    ASSERT_GT(total, 1);
    EXPECT_EQ(counts.front(), 0);
    EXPECT_EQ(counts.back(), total);

    using Output = std::function<void(NetCDFFileDescription&)>;
    const std::pair<const char*, Output> outputs[] = {
        {"messages", [](NetCDFFileDescription& d) { d.WriteMessages([](const std::u16string&) {}); }},
        {"markdown",
         [&](NetCDFFileDescription& d) { d.WriteMarkdownFile(UTF8Util::ToUtf16(folder.File("x.md"))); }},
        {"text", [&](NetCDFFileDescription& d) { d.WriteCdlFile(UTF8Util::ToUtf16(folder.File("x.txt"))); }},
    };
    for (const auto& [name, write] : outputs) {
        SCOPED_TRACE(name);
        // Lets the opening call with 0 pass and stops at the next count, so each output has begun
        // when it is told to stop. It replaces the recording check set above.
        description.SetProgressCheck([](std::int64_t done, std::int64_t) { return done == 0; });
        EXPECT_THROW(write(description), DescriptionCancelled);
    }
    // Only the file of the completed run is there: neither x.md nor x.txt nor a temporary file was
    // left.
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"all.txt"});
}
