/*
 * Keeps an ordered list of columns and uses it in two ways: to build an empty table with the same
 * column types, and to check an existing table cell by cell. AddColumn appends, so the order of
 * the calls decides which type a cell is checked against. Labels and widths are stored and handed
 * back, but play no part in the check.
 */
#include "platform/gp/ValueTableDataType.h"

#include "platform/gp/IGPListValue.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_ValueTableDataType, &CreateHostObject<ValueTableDataType>);

HRESULT ValueTableDataType::AddColumn(IGPDataType* type, const OLECHAR* label, LONG width, LONG) {
    if (type == nullptr) return E_POINTER;
    if (type == static_cast<IGPDataType*>(this)) return E_INVALIDARG;
    try {
        columns_.push_back({ComPtr<IGPDataType>(type), std::u16string(GPText::View(label)), width});
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ValueTableDataType::GetColumnCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(columns_.size());
    return S_OK;
}

HRESULT ValueTableDataType::GetColumn(LONG index, IGPDataType** type, BSTR* label, LONG* width) {
    if (index < 0 || index >= static_cast<LONG>(columns_.size())) return E_INVALIDARG;
    const Column& column = columns_[index];
    // Each output is optional: a caller that wants just the width passes null for the other two.
    if (type) column.type.CopyTo(type);
    if (label) GPText::CopyOut(column.label, label);
    if (width) *width = column.width;
    return S_OK;
}

HRESULT ValueTableDataType::Clone(IClone** copy) {
    if (copy == nullptr) return E_POINTER;
    *copy = nullptr;
    try {
        auto* object = new ValueTableDataType();
        // The two lists are independent from here on, but their entries share the same column type
        // objects.
        object->columns_ = columns_;
        *copy = object;
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// The new table stays in a local pointer until every column is added, so on failure it is released
// and *value is left untouched.
HRESULT ValueTableDataType::MakeEmptyValue(IGPValue** value) const {
    ComPtr<IGPValue> created;
    HRESULT hr = AfCreateInstance(CLSID_ValueTable, created.Put());
    if (FAILED(hr)) return hr;
    auto table = ComPtr<IValueTable>::QueryFrom(created);
    if (!table) return E_NOINTERFACE;
    for (const auto& column : columns_) {
        hr = table->AddDataType(column.type.Get());
        if (FAILED(hr)) return hr;
    }
    *value = created.Detach();
    return S_OK;
}

bool ValueTableDataType::Accepts(IGPValue* value, std::u16string* problem) const {
    auto table = ComPtr<IValueTable>::QueryFrom(value);
    if (!table) {
        *problem = u"The value is not a value table.";
        return false;
    }
    LONG rows = 0, columns = 0;
    table->GetRowCount(&rows);
    table->GetColumnCount(&columns);
    // A table without rows passes whatever its column count. With rows, the counts must match,
    // which also keeps columns_[c] in range below.
    if (rows > 0 && columns != static_cast<LONG>(columns_.size())) {
        *problem = u"The table has " + GPText::FormatLong(columns) + u" columns instead of " +
                   GPText::FormatLong(static_cast<LONG>(columns_.size())) + u".";
        return false;
    }
    for (LONG r = 0; r < rows; ++r) {
        for (LONG c = 0; c < columns; ++c) {
            ComPtr<IGPValue> cell;
            ComPtr<IGPMessage> message;
            LONG level = 0;
            // The order matters: the message is tested for null before its level is read. A failed
            // call counts as a wrong type too, and the report counts from 1, so r = 0, c = 1 is
            // named as row 1, column 2.
            if (FAILED(table->GetValue(r, c, cell.Put())) ||
                FAILED(columns_[c].type->ValidateValue(cell.Get(), message.Put())) || !message ||
                FAILED(message->GetType(&level)) || level >= 100) {
                *problem = u"Row " + GPText::FormatLong(r + 1) + u", column " + GPText::FormatLong(c + 1) +
                           u" holds a value of the wrong type.";
                return false;
            }
        }
    }
    return true;
}
