#pragma once
// Rows of cells, one data type per column. Its text is the rows joined by ";", each row its cells' texts
// joined by blanks (cells with blanks in single quotes). Missing trailing cells of a row are empty.

#include <vector>

#include "platform/gp/GPValueBase.h"
#include "platform/gp/IGPListValue.h"

class ValueTable final : public GPValueBase<ValueTable, IValueTable> {
  public:
    HRESULT GetRowCount(LONG* rows) override;
    HRESULT GetColumnCount(LONG* columns) override;
    HRESULT GetValue(LONG row, LONG column, IGPValue** value) override;
    HRESULT SetValue(LONG row, LONG column, IGPValue* value) override;
    HRESULT AddDataType(IGPDataType* type) override;
    HRESULT GetDataType(LONG column, IGPDataType** type) override;
    HRESULT AddRow(LONG* row) override;
    HRESULT RemoveRow(LONG row) override;
    HRESULT RemoveAllRows() override;

  protected:
    std::u16string Text() const override;
    bool Parse(std::u16string_view text, std::u16string* error) override;
    bool HasContent() const override { return !rows_.empty(); }
    void Clear() override { rows_.clear(); }
    HRESULT MakeDataType(IGPDataType** type) const override;
    ValueTable* Copy() const override;

  private:
    using Row = std::vector<ComPtr<IGPValue>>;
    bool InRange(LONG row, LONG column) const;
    HRESULT MakeRow(Row* row) const;
    bool ParseRow(std::u16string_view text, Row* row, std::u16string* error) const;

    std::vector<ComPtr<IGPDataType>> columns_;
    std::vector<Row> rows_;
};
