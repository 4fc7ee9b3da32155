/*
 * Turns a table into message JSON or markdown by walking its columns and rows. ToJson runs the
 * AppendJson templates twice, first with JsonLength to count code units and then with JsonWriter
 * to produce them, so both classes must accept the same calls and the rows must give the same
 * texts on both passes. Rows pass through one cell vector that RowCells refills. Titles, headers,
 * cells and footnotes lose the characters that the form's table cannot take before they are
 * written.
 */
#include "module/describe/ReportTable.h"

#include <algorithm>
#include <functional>
#include <map>

#include "module/describe/JsonWriter.h"
#include "module/describe/TextFileWriter.h"

namespace {
using AlignmentNames = std::map<ColumnAlignment, std::u16string>;

AlignmentNames InitJsonAlignmentNames() {
    return {{ColumnAlignment::Left, u"left"},
            {ColumnAlignment::Center, u"center"},
            {ColumnAlignment::Right, u"right"}};
}

AlignmentNames InitMarkdownAlignmentNames() {
    return {{ColumnAlignment::Left, u":---"},
            {ColumnAlignment::Center, u":---:"},
            {ColumnAlignment::Right, u"---:"}};
}

const AlignmentNames kJsonAlignmentNames = InitJsonAlignmentNames();
const AlignmentNames kMarkdownAlignmentNames = InitMarkdownAlignmentNames();

// The view points into one of the two maps above, which live as long as the process; a value with
// no entry gives an empty view.
std::u16string_view AlignmentName(const AlignmentNames& names, ColumnAlignment alignment) {
    const auto found = names.find(alignment);
    return found == names.end() ? std::u16string_view() : std::u16string_view(found->second);
}

// The characters that the message view's table cannot hold.
constexpr std::u16string_view kJsonUnwanted = u"\"\n\t\r";

std::u16string RemoveChars(std::u16string_view text, std::u16string_view unwanted) {
    std::u16string out;
    out.reserve(text.size());
    // Whole runs of wanted characters at once: most texts have nothing to remove.
    for (std::size_t at = 0; at < text.size();) {
        // With nothing left to remove, stop is the text's end and the loop ends. For "a\tb" the
        // runs are [0,1) and [2,3), giving "ab".
        const std::size_t stop = std::min(text.find_first_of(unwanted, at), text.size());
        out.append(text.substr(at, stop - at));
        at = stop + 1;
    }
    return out;
}

// The markdown form stops a text at a zero character.
std::u16string_view UpToZero(std::u16string_view text) {
    return text.substr(0, text.find(u'\0'));
}

// Counts the code units that JsonWriter writes for the same calls, so that a message is allocated once, at
// its length, however large its table.
class JsonLength {
  public:
    JsonLength& Raw(std::u16string_view piece) {
        size_ += piece.size();
        return *this;
    }
    JsonLength& Escaped(std::u16string_view text) {
        for (char16_t c : text) size_ += EscapedSize(c);
        return *this;
    }
    JsonLength& String(std::u16string_view text) {
        // Two for the quotes around the text: one letter and one backslash make 2 + 1 + 2 = 5.
        size_ += 2;
        return Escaped(text);
    }
    std::size_t Size() const { return size_; }

  private:
    static std::size_t EscapedSize(char16_t c) {
        switch (c) {
            case u'"':
            case u'\\':
            case u'\b':
            case u'\f':
            case u'\n':
            case u'\r':
            case u'\t':
                return 2;
            default:
                return c < 0x20 ? 6 : 1;
        }
    }

    std::size_t size_ = 0;
};

// Headers that are all empty make no header row; the message then sets noHeader and its data
// begins with row 0.
bool HasHeaderRow(const std::vector<ReportColumn>& columns) {
    return std::any_of(columns.begin(), columns.end(),
                       [](const ReportColumn& c) { return !c.header.empty(); });
}

template <class Json>
void AppendJsonHeaderRow(Json& json, const std::vector<ReportColumn>& columns) {
    json.Raw(u"[");
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) json.Raw(u",");
        const std::u16string header = CleanJsonCellText(columns[i].header);
        if (header.empty()) {
            json.Raw(uR"({"data":"","prop":{"font-weight":"bold"}})");
        } else {
            json.Raw(uR"({"data":")").Escaped(header).Raw(uR"(","prop":{"font-weight":"bold"}})");
        }
    }
    json.Raw(u"]");
}

template <class Json>
void AppendJsonDataRow(Json& json, const std::vector<std::u16string>& cells) {
    json.Raw(u"[");
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) json.Raw(u",");
        // Most cells hold nothing to clean; they are escaped as they are, without a copy.
        if (cells[i].find_first_of(kJsonUnwanted) == std::u16string::npos)
            json.String(cells[i]);
        else
            json.String(CleanJsonCellText(cells[i]));
    }
    json.Raw(u"]");
}

template <class Json>
void AppendJsonProperties(Json& json, const ReportTable& table, bool headerRow) {
    json.Raw(uR"(,"elementProps":{"className":"large","striped":false)");
    json.Raw(headerRow ? uR"(,"noHeader":false)" : uR"(,"noHeader":true)");
    const std::u16string title = CleanJsonCellText(table.Title());
    // Tested after cleaning, so a title of line feeds alone adds no key.
    if (!title.empty()) json.Raw(uR"(,"title":)").String(title);
    if (!table.Footnotes().empty()) {
        json.Raw(uR"(,"footnote":[)");
        for (std::size_t i = 0; i < table.Footnotes().size(); ++i) {
            if (i > 0) json.Raw(u",");
            json.String(CleanJsonCellText(table.Footnotes()[i]));
        }
        json.Raw(u"]");
    }
    const auto& columns = table.Columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string index = std::to_string(i);
        // Column settings are keyed by position, as in "0":{"align":"left",...}; the digits are
        // ASCII, so widening each char is enough.
        json.Raw(uR"(,")").Raw(std::u16string(index.begin(), index.end()));
        json.Raw(uR"(":{"align":")").Escaped(AlignmentName(kJsonAlignmentNames, columns[i].alignment));
        json.Raw(uR"(","pad":"0px","wrap":true})");
    }
    json.Raw(u"}");
}

template <class Json>
void AppendJson(Json& json, const ReportTable& table) {
    json.Raw(uR"(json:{"element":"table","data":[)");
    const bool headerRow = HasHeaderRow(table.Columns());
    if (headerRow) AppendJsonHeaderRow(json, table.Columns());
    std::vector<std::u16string> cells;
    const std::size_t rows = table.RowCount();
    for (std::size_t row = 0; row < rows; ++row) {
        // The header row, when there is one, already stands before row 0, so that row needs a
        // comma too.
        if (headerRow || row > 0) json.Raw(u",");
        table.RowCells(row, cells);
        AppendJsonDataRow(json, cells);
    }
    json.Raw(u"]");
    AppendJsonProperties(json, table, headerRow);
    json.Raw(u"}");
}

void WriteMarkdownLine(TextFileWriter& out, const std::vector<ReportColumn>& columns,
                       const std::function<std::u16string_view(std::size_t column)>& cellOf) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Only the first cell writes the opening bar: "a" and "b" give "| a | b |". Without
        // columns the line is empty.
        if (i == 0) out.Write(u"|");
        // Write has to be done with the text before the statement ends: the view that UpToZero
        // returns points into a temporary string.
        out.Write(u" ").Write(UpToZero(CleanMarkdownCellText(cellOf(i)))).Write(u" |");
    }
    out.EndLine();
}
}  // namespace

std::u16string CleanJsonCellText(std::u16string_view text) {
    return RemoveChars(text, kJsonUnwanted);
}

std::u16string CleanMarkdownCellText(std::u16string_view text) {
    return RemoveChars(text, u"|\n\t\r");
}

void ReportTable::AddColumn(std::u16string header, ColumnAlignment alignment) {
    columns_.push_back(ReportColumn{std::move(header), alignment});
}

void ReportTable::RowCells(std::size_t row, std::vector<std::u16string>& cells) const {
    cells.resize(columns_.size());
    // The strings still hold the previous row; without clearing, cells that Fill leaves out would
    // repeat its texts.
    for (std::u16string& cell : cells) cell.clear();
    // RowCount is 0 without rows_, so this test also guards the null pointer.
    if (row < RowCount()) rows_->Fill(row, cells);
}

std::u16string ReportTable::ToJson() const {
    JsonLength length;
    AppendJson(length, *this);
    JsonWriter json;
    json.Reserve(length.Size());
    AppendJson(json, *this);
    return json.Take();
}

void ReportTable::WriteMarkdown(TextFileWriter& out) const {
    if (!title_.empty())
        out.Write(u"### ").Write(UpToZero(CleanMarkdownCellText(title_))).EndLine().EndLine();
    // The header line and the alignment line are written even when the headers are empty or there
    // are no rows.
    WriteMarkdownLine(out, columns_, [&](std::size_t i) { return std::u16string_view(columns_[i].header); });
    WriteMarkdownLine(out, columns_, [&](std::size_t i) {
        return AlignmentName(kMarkdownAlignmentNames, columns_[i].alignment);
    });
    std::vector<std::u16string> cells;
    const std::size_t rows = RowCount();
    for (std::size_t row = 0; row < rows; ++row) {
        RowCells(row, cells);
        WriteMarkdownLine(out, columns_, [&](std::size_t i) { return std::u16string_view(cells[i]); });
    }
    // Footnotes form a list after a blank line, closed by another; without them the section ends
    // right after its last table line, with no blank line.
    if (footnotes_.empty()) return;
    out.EndLine();
    for (const auto& note : footnotes_)
        out.Write(u"- ").Write(UpToZero(CleanMarkdownCellText(note))).EndLine();
    out.EndLine();
}
