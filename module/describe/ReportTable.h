#pragma once
// A small table of text: a title, footnotes, columns and the rows that fill them. It is shown in two forms:
// the text of a table message ("json:" followed by a JSON object that the message view draws as a table) and
// a markdown section. The rows are made as the table is written (ReportRows), each form going through them
// once; a table without rows is its title, footnotes and headers alone.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "module/describe/ReportColumn.h"
#include "module/describe/ReportRows.h"

class TextFileWriter;

class ReportTable {
  public:
    explicit ReportTable(std::u16string title = {}) : title_(std::move(title)) {}

    const std::u16string& Title() const { return title_; }
    const std::vector<std::u16string>& Footnotes() const { return footnotes_; }
    const std::vector<ReportColumn>& Columns() const { return columns_; }

    void AddFootnote(std::u16string text) { footnotes_.push_back(std::move(text)); }
    void AddColumn(std::u16string header, ColumnAlignment alignment);
    // The rows, whose cells go to the columns from the left; a row's cells beyond the last column are
    // dropped, and those it leaves out are empty.
    void SetRows(std::unique_ptr<const ReportRows> rows) { rows_ = std::move(rows); }

    std::size_t RowCount() const { return rows_ ? rows_->Count() : 0; }
    bool HasRows() const { return RowCount() > 0; }
    // The cells of row `row`, one per column, into `cells`; all empty for a row past the last.
    void RowCells(std::size_t row, std::vector<std::u16string>& cells) const;

    // The complete text of a table message, made at its exact length.
    std::u16string ToJson() const;
    // Appends the table as a markdown section.
    void WriteMarkdown(TextFileWriter& out) const;

  private:
    std::u16string title_;
    std::vector<std::u16string> footnotes_;
    std::vector<ReportColumn> columns_;
    std::unique_ptr<const ReportRows> rows_;
};

// Cell texts without the characters that the message view's table cannot hold: double quote, line feed, tab
// and carriage return.
std::u16string CleanJsonCellText(std::u16string_view text);
// Cell texts without the characters that would break a markdown table row: vertical bar, line feed, tab and
// carriage return.
std::u16string CleanMarkdownCellText(std::u16string_view text);
