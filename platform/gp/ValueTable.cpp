/*
 * A grid of values whose columns are data types and whose rows hold one cell per column. Columns
 * are added first; rows then come from AddRow, which asks each column for an empty value, or from
 * Parse, which splits text into rows and cells and lets each column parse its own. Text writes the
 * same form back, with rows parted by semicolons and cells by spaces.
 */
#include "platform/gp/ValueTable.h"

#include "platform/gp/GPListText.h"
#include "platform/gp/GPValueCopy.h"

static HostClassRegistration registration(CLSID_ValueTable, &CreateHostObject<ValueTable>);

// Negative indexes are refused before the vectors are indexed, where they would turn into huge
// unsigned numbers.
bool ValueTable::InRange(LONG row, LONG column) const {
    return row >= 0 && row < static_cast<LONG>(rows_.size()) && column >= 0 &&
           column < static_cast<LONG>(columns_.size());
}

HRESULT ValueTable::GetRowCount(LONG* rows) {
    if (rows == nullptr) return E_POINTER;
    *rows = static_cast<LONG>(rows_.size());
    return S_OK;
}

HRESULT ValueTable::GetColumnCount(LONG* columns) {
    if (columns == nullptr) return E_POINTER;
    *columns = static_cast<LONG>(columns_.size());
    return S_OK;
}

HRESULT ValueTable::GetValue(LONG row, LONG column, IGPValue** value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (!InRange(row, column)) return E_INVALIDARG;
    return rows_[row][column].CopyTo(value);
}

HRESULT ValueTable::SetValue(LONG row, LONG column, IGPValue* value) {
    if (value == nullptr) return E_POINTER;
    // The table refuses itself as a cell, since it would then keep itself alive and Text would
    // recurse without end. The value is not compared with the column's type.
    if (!InRange(row, column) || value == static_cast<IGPValue*>(this)) return E_INVALIDARG;
    rows_[row][column] = ComPtr<IGPValue>(value);
    return S_OK;
}

HRESULT ValueTable::AddDataType(IGPDataType* type) {
    if (type == nullptr) return E_POINTER;
    // Columns are fixed once a row exists: a row made for two columns would have no cell for a
    // third, yet InRange would accept that index.
    if (!rows_.empty()) return E_UNEXPECTED;
    try {
        columns_.emplace_back(type);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ValueTable::GetDataType(LONG column, IGPDataType** type) {
    if (type == nullptr) return E_POINTER;
    *type = nullptr;
    if (column < 0 || column >= static_cast<LONG>(columns_.size())) return E_INVALIDARG;
    return columns_[column].CopyTo(type);
}

// A failure can leave the row partly filled, so callers must drop it unless the call succeeds.
HRESULT ValueTable::MakeRow(Row* row) const {
    row->clear();
    for (const auto& column : columns_) {
        ComPtr<IGPValue> cell;
        HRESULT hr = column->CreateEmptyValue(cell.Put());
        if (FAILED(hr)) return hr;
        row->push_back(cell);
    }
    return S_OK;
}

HRESULT ValueTable::AddRow(LONG* row) {
    if (columns_.empty()) return E_UNEXPECTED;
    try {
        Row cells;
        HRESULT hr = MakeRow(&cells);
        if (FAILED(hr)) return hr;
        // The row joins the table only when complete, so a column that fails to make its cell adds
        // nothing.
        rows_.push_back(std::move(cells));
        // The index is optional; the first row added gives 0.
        if (row) *row = static_cast<LONG>(rows_.size()) - 1;
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ValueTable::RemoveRow(LONG row) {
    if (row < 0 || row >= static_cast<LONG>(rows_.size())) return E_INVALIDARG;
    // Later rows move up: after removing row 1 of three, the former row 2 is found at index 1.
    rows_.erase(rows_.begin() + row);
    return S_OK;
}

// The columns stay, so rows can be added again at once, and new columns are allowed too.
HRESULT ValueTable::RemoveAllRows() {
    rows_.clear();
    return S_OK;
}

std::u16string ValueTable::Text() const {
    std::u16string text;
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (r) text += u';';
        for (size_t c = 0; c < rows_[r].size(); ++c) {
            BString cell;
            rows_[r][c]->GetAsText(&cell);
            if (c) text += u' ';
            // Quoting keeps spaces and semicolons within a cell from being read as separators. Two
            // rows of plain cells a, b and c, d have the form "a b;c d".
            text += GPListText::Quote(cell.View());
        }
    }
    return text;
}

bool ValueTable::ParseRow(std::u16string_view text, Row* row, std::u16string* error) const {
    std::vector<std::u16string> cells;
    if (!GPListText::SplitCells(text, &cells, error)) return false;
    if (cells.size() > columns_.size()) {
        *error = u"The row \"" + std::u16string(text) + u"\" has " + GPText::FormatLong(LONG(cells.size())) +
                 u" cells; the table has " + GPText::FormatLong(LONG(columns_.size())) + u" columns.";
        return false;
    }
    // A short row is filled up with empty texts: with three columns, "a b" becomes a, b and "",
    // and the third column decides whether it accepts empty text. Longer rows were refused above.
    cells.resize(columns_.size());
    row->clear();
    for (size_t c = 0; c < columns_.size(); ++c) {
        ComPtr<IGPValue> cell;
        BString problem;
        // A parser that reports success but delivers no value counts as a failure, so no null cell
        // enters a row.
        if (FAILED(columns_[c]->ParseValue(cells[c].c_str(), cell.Put(), &problem)) || !cell) {
            *error = problem.IsEmpty() ? u"\"" + cells[c] + u"\" is not a valid cell." : problem.Str();
            return false;
        }
        row->push_back(cell);
    }
    return true;
}

bool ValueTable::Parse(std::u16string_view text, std::u16string* error) {
    // Blank text passes even without columns.
    if (columns_.empty() && !GPText::Trim(text).empty()) {
        *error = u"The table has no columns.";
        return false;
    }
    std::vector<std::u16string> rowTexts;
    if (!GPListText::SplitRows(text, &rowTexts, error)) return false;
    // Rows are collected aside and replace the old ones only after the last has parsed, so an
    // error in row 3 leaves the table as it was.
    std::vector<Row> parsed;
    for (const auto& rowText : rowTexts) {
        Row row;
        if (!ParseRow(rowText, &row, error)) return false;
        parsed.push_back(std::move(row));
    }
    rows_ = std::move(parsed);
    return true;
}

HRESULT ValueTable::MakeDataType(IGPDataType** type) const {
    // Held here until it is complete, so the caller gets the type with its columns already added.
    ComPtr<IGPDataType> created;
    HRESULT hr = CreateDataType(CLSID_ValueTableDataType, created.Put());
    if (FAILED(hr)) return hr;
    if (auto table = ComPtr<IValueTableDataType>::QueryFrom(created)) {
        for (const auto& column : columns_) table->AddColumn(column.Get(), u"", 0, 0);
    }
    *type = created.Detach();
    return S_OK;
}

// Column types are shared with the copy, but each cell goes through GPValueCopy, so that the two
// tables do not simply share row storage.
ValueTable* ValueTable::Copy() const {
    auto* copy = new ValueTable();
    copy->columns_ = columns_;
    for (const auto& row : rows_) {
        Row cells;
        for (const auto& cell : row) cells.push_back(GPValueCopy::Of(cell.Get()));
        copy->rows_.push_back(std::move(cells));
    }
    return copy;
}
