#pragma once
// The values of a field of a feature class or table (ITable) as a feature layer's renderers read them:
// every row, a block at a time, through the table's cursor.

#include <string>

#include "platform/carto/IFieldValues.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/ITable.h"

// A cell as ReadDistinctTexts writes it: a number in the fewest digits that read back as it (of its own
// precision), a text as it is; empty for a null.
std::u16string FieldValueText(const VARIANT& value);

class TableFieldValues final : public ComObject<TableFieldValues, IFieldValues> {
  public:
    static HRESULT Make(ITable* table, IFieldValues** values);

    HRESULT ReadNumbers(const OLECHAR* field, ITrackCancel* trackCancel,
                        IHistogramValues* histogram) override;
    HRESULT ReadDistinctTexts(const OLECHAR* field, ITrackCancel* trackCancel, VARIANT* texts) override;

  private:
    // The field's position, or E_INVALIDARG with the reason for a field the table does not have.
    HRESULT FieldIndex(const OLECHAR* field, LONG* index, LONG* type);

    ComPtr<ITable> table_;
};
