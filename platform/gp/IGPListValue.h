#pragma once
// List values: a multivalue (an ordered list of values of one member type) and a value table (rows of cells,
// one data type per column). Indexes run from 0 and are checked (E_INVALIDARG outside). A list with no
// entries is an empty list, never a null value.

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

struct IGPDataType;
struct IGPValue;

struct IMultiValue : IUnknown {
    static constexpr const IID& iid = IID_IMultiValue;
    virtual HRESULT GetCount(LONG* count) = 0;
    // A new reference to the element at index.
    virtual HRESULT GetValue(LONG index, IGPValue** value) = 0;
    virtual HRESULT AddValue(IGPValue* value) = 0;
    virtual HRESULT Insert(LONG index, IGPValue* value) = 0;
    virtual HRESULT ReplaceValue(LONG index, IGPValue* value) = 0;
    virtual HRESULT Remove(LONG index) = 0;
    virtual HRESULT RemoveAll() = 0;
    virtual HRESULT GetMemberDataType(IGPDataType** type) = 0;
    virtual HRESULT PutMemberDataType(IGPDataType* type) = 0;

  protected:
    ~IMultiValue() = default;
};

struct IValueTable : IUnknown {
    static constexpr const IID& iid = IID_IValueTable;
    virtual HRESULT GetRowCount(LONG* rows) = 0;
    virtual HRESULT GetColumnCount(LONG* columns) = 0;
    // The cell object itself (a new reference), so that changes to it show in the table.
    virtual HRESULT GetValue(LONG row, LONG column, IGPValue** value) = 0;
    virtual HRESULT SetValue(LONG row, LONG column, IGPValue* value) = 0;
    // Adds a column of the given type (columns can be added only while the table has no rows).
    virtual HRESULT AddDataType(IGPDataType* type) = 0;
    virtual HRESULT GetDataType(LONG column, IGPDataType** type) = 0;
    // Appends a row of empty cells, one per column, and gives its index.
    virtual HRESULT AddRow(LONG* row) = 0;
    virtual HRESULT RemoveRow(LONG row) = 0;
    virtual HRESULT RemoveAllRows() = 0;

  protected:
    ~IValueTable() = default;
};
