/*
 * Checks how a ReportTable turns its title, columns, rows and footnotes into a JSON table message
 * and a Markdown section. Rows reach the table through a ReportRows source that the table owns and
 * asks for one row at a time. JSON tests compare the message text itself where order matters and
 * parse it where only the content does. Markdown tests write through a TextFileWriter into a
 * scratch folder and compare the bytes read back.
 */
#include "module/describe/ReportTable.h"

#include <nlohmann/json.hpp>

#include "module/describe/TextFileWriter.h"
#include "platform/com/TextEncoding.h"
#include "tests/describe/TestFiles.h"

namespace {
// A missing "json:" prefix is recorded without stopping the test. Malformed JSON after the prefix
// makes parse throw, so a caller that expects trouble has to catch it.
nlohmann::json ParseMessage(const std::u16string& message) {
    const std::string text = TextEncoding::Utf16ToUtf8(message);
    EXPECT_EQ(text.rfind("json:", 0), 0u) << text;
    return nlohmann::json::parse(text.substr(5));
}

using Cells = std::vector<std::vector<std::u16string>>;

// Rows kept as their cells.
class StoredRows final : public ReportRows {
  public:
    explicit StoredRows(Cells rows) : rows_(std::move(rows)) {}
    std::size_t Count() const override { return rows_.size(); }
    // Copies up to the shorter of the two lengths. Surplus stored cells are dropped, and the cells
    // beyond a short row are left as they came in, so clearing them is up to the table. The row
    // index is not checked and must be below Count().
    void Fill(std::size_t row, std::span<std::u16string> cells) const override {
        for (std::size_t i = 0; i < cells.size() && i < rows_[row].size(); ++i) cells[i] = rows_[row][i];
    }

  private:
    Cells rows_;
};

// A second call replaces the rows of the first, which lets a test start from TwoColumnTable() and
// give it other rows.
void SetRows(ReportTable& table, Cells rows) {
    table.SetRows(std::make_unique<StoredRows>(std::move(rows)));
}

ReportTable TwoColumnTable() {
    ReportTable table(u"Dimensions");
    table.AddColumn(u"Dimension", ColumnAlignment::Left);
    table.AddColumn(u"Size", ColumnAlignment::Center);
    SetRows(table, {{u"lat", u"180"}, {u"lon", u"360"}});
    return table;
}

// Commit() has to come before the read, because the file gets its name only then. The folder is
// deleted on return, after the text has been copied out.
std::string Markdown(const ReportTable& table) {
    ScratchFolder folder;
    const std::string path = folder.File("table.md");
    TextFileWriter out(path);
    table.WriteMarkdown(out);
    out.Commit();
    return ReadWholeFile(path);
}
}  // namespace

// The raw text is compared because nlohmann::json sorts object keys, so a parsed message would
// hide a change of order. Column properties are keyed by the column's index from 0.
TEST(ReportTableJson, WritesTheWholeMessageInItsFixedOrder) {
    EXPECT_EQ(
        TextEncoding::Utf16ToUtf8(TwoColumnTable().ToJson()),
        R"(json:{"element":"table","data":[)"
        R"([{"data":"Dimension","prop":{"font-weight":"bold"}},{"data":"Size","prop":{"font-weight":"bold"}}],)"
        R"(["lat","180"],["lon","360"]],"elementProps":{"className":"large","striped":false,"noHeader":false,)"
        R"("title":"Dimensions","0":{"align":"left","pad":"0px","wrap":true},)"
        R"("1":{"align":"center","pad":"0px","wrap":true}}})");
}

// An empty header text on the only column means no header row and "noHeader":true. Without a
// title, the "title" key is left out as well.
TEST(ReportTableJson, WithoutHeadersTheFirstRowOpensTheDataDirectly) {
    ReportTable table;
    table.AddColumn(u"", ColumnAlignment::Right);
    SetRows(table, {{u"a"}, {u"b"}});
    EXPECT_EQ(TextEncoding::Utf16ToUtf8(table.ToJson()),
              R"(json:{"element":"table","data":[["a"],["b"]],"elementProps":{"className":"large",)"
              R"("striped":false,"noHeader":true,"0":{"align":"right","pad":"0px","wrap":true}}})");
}

// The raw header text decides whether there is a header row, not the cleaned one: two quotes are
// not empty, yet they clean to "". The row is therefore written with an empty cell, unlike the
// empty header of the test before.
TEST(ReportTableJson, HeaderOfQuotesOnlyStillWritesTheHeaderRow) {
    ReportTable table;
    table.AddColumn(u"\"\"", ColumnAlignment::Left);
    SetRows(table, {{u"x"}});
    const std::string text = TextEncoding::Utf16ToUtf8(table.ToJson());
    EXPECT_NE(text.find(R"([[{"data":"","prop":{"font-weight":"bold"}}],["x"]])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("noHeader":false)"), std::string::npos);
}

TEST(ReportTableJson, ShortRowsGetEmptyCellsAndLongRowsLoseTheirLastCells) {
    ReportTable table;
    table.AddColumn(u"A", ColumnAlignment::Left);
    table.AddColumn(u"B", ColumnAlignment::Left);
    table.AddColumn(u"C", ColumnAlignment::Left);
    SetRows(table, {{u"1", u"x"}, {u"2"}, {u"3", u"", u"", u"dropped"}});
    EXPECT_EQ(table.RowCount(), 3u);
    const auto json = ParseMessage(table.ToJson());
    EXPECT_EQ(json["data"].dump(), R"([[{"data":"A","prop":{"font-weight":"bold"}},)"
                                   R"({"data":"B","prop":{"font-weight":"bold"}},)"
                                   R"({"data":"C","prop":{"font-weight":"bold"}}],)"
                                   R"(["1","x",""],["2","",""],["3","",""]])");
    // Row 3 is one past the last of rows 0 to 2. The stale single cell must give way to three
    // empty ones, one per column, and the table must not pass this index on, as StoredRows::Fill
    // would read past its rows.
    std::vector<std::u16string> cells{u"left over"};
    table.RowCells(3, cells);
    EXPECT_EQ(cells, (std::vector<std::u16string>(3)));
}

TEST(ReportTableJson, TitleOnlyTableHasAnEmptyDataArray) {
    EXPECT_EQ(TextEncoding::Utf16ToUtf8(ReportTable(u"Group:  /b").ToJson()),
              R"(json:{"element":"table","data":[],"elementProps":{"className":"large","striped":false,)"
              R"("noHeader":true,"title":"Group:  /b"}})");
}

// Searches the raw text, since parsing would lose the order of the keys. The quote inside the
// second footnote is removed, as in cells.
TEST(ReportTableJson, FootnotesComeAfterTheTitleAndBeforeTheColumns) {
    ReportTable table(u"T");
    table.AddFootnote(u"first");
    table.AddFootnote(u"sec\"ond");
    table.AddColumn(u"A", ColumnAlignment::Left);
    SetRows(table, {{u"1"}});
    const std::string text = TextEncoding::Utf16ToUtf8(table.ToJson());
    EXPECT_NE(text.find(R"("title":"T","footnote":["first","second"],"0":{)"), std::string::npos) << text;
}

// Quotes and line breaks are removed from cells; whatever else a file holds is escaped, so every message
// parses and shows the text as it was.
TEST(ReportTableJson, AnyCellTextKeepsTheMessageValidJson) {
    struct Case {
        std::u16string cell;
        std::u16string shown;
    };
    // The case with a zero character gives its length, 4 + 1 + 6 = 11, because a string made from
    // the bare literal would end at the zero. The trailing backslash must not escape the closing
    // quote, and the case of quotes and brackets must not end its string early.
    const Case cases[] = {
        {u"plain", u"plain"},
        {u"tab\there", u"tabhere"},
        {u"line\r\nbreak", u"linebreak"},
        {u"say \"hi\"", u"say hi"},
        {u"back\\slash", u"back\\slash"},
        {u"ends in \\", u"ends in \\"},
        {u"bell\x07 and escape\x1b", u"bell\x07 and escape\x1b"},
        {std::u16string(u"zero\0inside", 11), std::u16string(u"zero\0inside", 11)},
        {u"\"}]},{\"x\":\"", u"}]},{x:"},
        {u"caf\u00e9 \u6e29\u5ea6", u"caf\u00e9 \u6e29\u5ea6"},
    };
    for (const auto& c : cases) {
        // The same text goes in as title, header, cell and footnote, so each place that writes
        // text is tried with each case.
        ReportTable table(c.cell);
        table.AddColumn(c.cell, ColumnAlignment::Left);
        SetRows(table, {{c.cell}});
        table.AddFootnote(c.cell);
        const std::u16string message = table.ToJson();
        // The message is made at its length: no room is left over that a large table would double.
        EXPECT_EQ(message.capacity(), message.size()) << TextEncoding::Utf16ToUtf8(c.cell);
        // Declared outside the macro, because ASSERT_NO_THROW runs its statement in a block of its
        // own.
        nlohmann::json json;
        ASSERT_NO_THROW(json = ParseMessage(message)) << TextEncoding::Utf16ToUtf8(c.cell);
        const std::string shown = TextEncoding::Utf16ToUtf8(c.shown);
        // Each case has a non-empty header, so data[0] is the header row, made of objects, and
        // data[1] is the first row of plain strings.
        EXPECT_EQ(json["data"][1][0].get<std::string>(), shown);
        EXPECT_EQ(json["elementProps"]["footnote"][0].get<std::string>(), shown);
        if (!shown.empty()) {
            EXPECT_EQ(json["data"][0][0]["data"].get<std::string>(), shown);
            EXPECT_EQ(json["elementProps"]["title"].get<std::string>(), shown);
        }
    }
}

// Both forms drop line feeds, tabs and carriage returns and keep the backslash. They differ in one
// character: JSON drops the quote and keeps the pipe, Markdown the reverse.
TEST(ReportTableCleaning, RemovesOnlyTheCharactersOfEachForm) {
    EXPECT_EQ(CleanJsonCellText(u"a|b\"c\nd\te\rf\\"), u"a|bcdef\\");
    EXPECT_EQ(CleanMarkdownCellText(u"a|b\"c\nd\te\rf\\"), u"ab\"cdef\\");
}

TEST(ReportTableMarkdown, WritesTitleHeaderAlignmentAndRows) {
    ReportTable table = TwoColumnTable();
    table.AddColumn(u"Right", ColumnAlignment::Right);
    // Replaces the two-cell rows now that there are three columns. The pipe in "r|1" would split
    // the cell, so it is removed, and the short second row is filled up with an empty cell.
    SetRows(table, {{u"lat", u"180", u"r|1"}, {u"lon", u"360"}});
    EXPECT_EQ(Markdown(table),
              "### Dimensions\n\n"
              "| Dimension | Size | Right |\n"
              "| :--- | :---: | ---: |\n"
              "| lat | 180 | r1 |\n"
              "| lon | 360 |  |\n");
}

TEST(ReportTableMarkdown, TitleOnlyTableIsItsTitleAndThreeEmptyLines) {
    EXPECT_EQ(Markdown(ReportTable(u"Group:  /b")), "### Group:  /b\n\n\n\n");
}

TEST(ReportTableMarkdown, FootnotesEndTheSectionBetweenEmptyLines) {
    ReportTable table;
    table.AddColumn(u"A", ColumnAlignment::Left);
    SetRows(table, {{u"1"}});
    table.AddFootnote(u"one");
    // The literal is "t", a tab and "wo", so the footnote reads "two" once the tab is removed.
    table.AddFootnote(u"t\two");
    EXPECT_EQ(Markdown(table), "| A |\n| :--- |\n| 1 |\n\n- one\n- two\n\n");
}

// Markdown differs from JSON here: the five-character cell is cut to "ab", while the JSON message
// keeps a zero character and what follows it.
TEST(ReportTableMarkdown, TextStopsAtAZeroCharacter) {
    ReportTable table;
    table.AddColumn(u"A", ColumnAlignment::Left);
    SetRows(table, {{std::u16string(u"ab\0cd", 5)}});
    EXPECT_EQ(Markdown(table), "| A |\n| :--- |\n| ab |\n");
}
