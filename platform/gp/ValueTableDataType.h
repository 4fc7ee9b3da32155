#pragma once
// The data type of a value table: its columns, each a data type with a label and a width.

#include <vector>

#include "platform/gp/GPDataTypeBase.h"

class ValueTableDataType final : public GPDataTypeBase<ValueTableDataType, IValueTableDataType> {
  public:
    HRESULT AddColumn(IGPDataType* type, const OLECHAR* label, LONG width, LONG reserved) override;
    HRESULT GetColumnCount(LONG* count) override;
    HRESULT GetColumn(LONG index, IGPDataType** type, BSTR* label, LONG* width) override;
    HRESULT Clone(IClone** copy) override;

  protected:
    std::u16string Name() const override { return u"Value Table"; }
    HRESULT MakeEmptyValue(IGPValue** value) const override;
    bool Accepts(IGPValue* value, std::u16string* problem) const override;

  private:
    struct Column {
        ComPtr<IGPDataType> type;
        std::u16string label;
        LONG width;
    };
    std::vector<Column> columns_;
};
