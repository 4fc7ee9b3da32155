#pragma once
// A small table of text: a title, footnotes and columns of cells. It is shown in two forms: the text of a
// table message ("json:" followed by a JSON object that the message view draws as a table) and a markdown
// section. A table has as many rows as its longest column; shorter columns have empty cells at the bottom.

#include <string>
#include <string_view>
#include <vector>

#include "module/describe/ReportColumn.h"

class TextFileWriter;

class ReportTable {
  public:
    explicit ReportTable(std::u16string title = {}) : title_(std::move(title)) {}

    const std::u16string& Title() const { return title_; }
    const std::vector<std::u16string>& Footnotes() const { return footnotes_; }
    const std::vector<ReportColumn>& Columns() const { return columns_; }

    void AddFootnote(std::u16string text) { footnotes_.push_back(std::move(text)); }
    // The new column, to which the caller may add cells (the reference holds until the next column is added).
    ReportColumn& AddColumn(std::u16string header, ColumnAlignment alignment);
    // Adds one cell to each column, from the left; cells beyond the last column are dropped.
    void AddRow(std::vector<std::u16string> cells);
    // Removes every column with its cells; the title and the footnotes stay.
    void ClearColumns() { columns_.clear(); }

    std::size_t RowCount() const;
    bool HasRows() const { return RowCount() > 0; }

    // The complete text of a table message.
    std::u16string ToJson() const;
    // Appends the table as a markdown section.
    void WriteMarkdown(TextFileWriter& out) const;

  private:
    std::u16string title_;
    std::vector<std::u16string> footnotes_;
    std::vector<ReportColumn> columns_;
};

// Cell texts without the characters that the message view's table cannot hold: double quote, line feed, tab
// and carriage return.
std::u16string CleanJsonCellText(std::u16string_view text);
// Cell texts without the characters that would break a markdown table row: vertical bar, line feed, tab and
// carriage return.
std::u16string CleanMarkdownCellText(std::u16string_view text);
