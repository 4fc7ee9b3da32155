#include "module/describe/ReportTable.h"

#include <algorithm>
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

bool HasHeaderRow(const std::vector<ReportColumn>& columns) {
    return std::any_of(columns.begin(), columns.end(),
                       [](const ReportColumn& c) { return !c.header.empty(); });
}

void AppendJsonHeaderRow(JsonWriter& json, const std::vector<ReportColumn>& columns) {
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

void AppendJsonDataRow(JsonWriter& json, const std::vector<ReportColumn>& columns, std::size_t row) {
    json.Raw(u"[");
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) json.Raw(u",");
        const auto& cells = columns[i].cells;
        const std::u16string_view cell = row < cells.size() ? std::u16string_view(cells[row]) : u"";
        // Most cells hold nothing to clean; they are escaped as they are, without a copy.
        if (cell.find_first_of(kJsonUnwanted) == std::u16string_view::npos)
            json.String(cell);
        else
            json.String(CleanJsonCellText(cell));
    }
    json.Raw(u"]");
}

void AppendJsonProperties(JsonWriter& json, const ReportTable& table, bool headerRow) {
    json.Raw(uR"(,"elementProps":{"className":"large","striped":false)");
    json.Raw(headerRow ? uR"(,"noHeader":false)" : uR"(,"noHeader":true)");
    const std::u16string title = CleanJsonCellText(table.Title());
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
        json.Raw(uR"(,")").Raw(std::u16string(index.begin(), index.end()));
        json.Raw(uR"(":{"align":")").Escaped(AlignmentName(kJsonAlignmentNames, columns[i].alignment));
        json.Raw(uR"(","pad":"0px","wrap":true})");
    }
    json.Raw(u"}");
}

void WriteMarkdownLine(TextFileWriter& out, const std::vector<ReportColumn>& columns,
                       std::u16string_view (*cellOf)(const ReportColumn&, std::size_t), std::size_t row) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i == 0) out.Write(u"|");
        out.Write(u" ").Write(UpToZero(CleanMarkdownCellText(cellOf(columns[i], row)))).Write(u" |");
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

ReportColumn& ReportTable::AddColumn(std::u16string header, ColumnAlignment alignment) {
    columns_.push_back(ReportColumn{std::move(header), alignment, {}});
    return columns_.back();
}

void ReportTable::AddRow(std::vector<std::u16string> cells) {
    for (std::size_t i = 0; i < cells.size() && i < columns_.size(); ++i) {
        columns_[i].cells.push_back(std::move(cells[i]));
    }
}

std::size_t ReportTable::RowCount() const {
    std::size_t rows = 0;
    for (const auto& column : columns_) rows = std::max(rows, column.cells.size());
    return rows;
}

std::u16string ReportTable::ToJson() const {
    JsonWriter json;
    // Room for the cells and their quotes and separators, so that a large table is not copied as it grows.
    std::size_t size = 1024;
    for (const auto& column : columns_) {
        for (const auto& cell : column.cells) size += cell.size() + 3;
    }
    json.Reserve(size);
    json.Raw(uR"(json:{"element":"table","data":[)");
    const bool headerRow = HasHeaderRow(columns_);
    if (headerRow) AppendJsonHeaderRow(json, columns_);
    const std::size_t rows = RowCount();
    for (std::size_t row = 0; row < rows; ++row) {
        if (headerRow || row > 0) json.Raw(u",");
        AppendJsonDataRow(json, columns_, row);
    }
    json.Raw(u"]");
    AppendJsonProperties(json, *this, headerRow);
    json.Raw(u"}");
    return json.Take();
}

void ReportTable::WriteMarkdown(TextFileWriter& out) const {
    if (!title_.empty())
        out.Write(u"### ").Write(UpToZero(CleanMarkdownCellText(title_))).EndLine().EndLine();
    WriteMarkdownLine(
        out, columns_, [](const ReportColumn& c, std::size_t) { return std::u16string_view(c.header); }, 0);
    WriteMarkdownLine(
        out, columns_,
        [](const ReportColumn& c, std::size_t) {
            return AlignmentName(kMarkdownAlignmentNames, c.alignment);
        },
        0);
    const std::size_t rows = RowCount();
    for (std::size_t row = 0; row < rows; ++row) {
        WriteMarkdownLine(
            out, columns_,
            [](const ReportColumn& c, std::size_t r) {
                return r < c.cells.size() ? std::u16string_view(c.cells[r]) : std::u16string_view();
            },
            row);
    }
    if (footnotes_.empty()) return;
    out.EndLine();
    for (const auto& note : footnotes_)
        out.Write(u"- ").Write(UpToZero(CleanMarkdownCellText(note))).EndLine();
    out.EndLine();
}
