#pragma once
// The rows of a report table, made one at a time whenever the table is written, so that a table of a
// hundred thousand cells is never held as cells.

#include <cstddef>
#include <span>
#include <string>

class ReportRows {
  public:
    virtual ~ReportRows() = default;

    virtual std::size_t Count() const = 0;
    // Puts the texts of row `row` (below Count()) into `cells`, one per column from the left; the cells come
    // empty, and their strings are reused from row to row.
    virtual void Fill(std::size_t row, std::span<std::u16string> cells) const = 0;
};
