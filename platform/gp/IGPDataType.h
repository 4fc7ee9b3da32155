#pragma once
// Data types of parameters: they name a kind of value, make values of it (from text too), and tell whether a
// value is of that kind. Multivalue, value-table and composite data types are built from member types.

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

struct IGPValue;
struct IGPMessage;

struct IGPDataType : IUnknown {
    static constexpr const IID& iid = IID_IGPDataType;
    // The type's name as the command line shows it ("String", "File", "Multiple Value", ...).
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT GetDisplayName(BSTR* name) = 0;
    // A new value of this type from its text (the empty text gives an empty value); E_INVALIDARG when the
    // text does not fit the type.
    virtual HRESULT CreateValue(const OLECHAR* text, IGPValue** value) = 0;
    // As CreateValue, and on failure a message naming what is wrong with the text (error is left null on
    // success).
    virtual HRESULT ParseValue(const OLECHAR* text, IGPValue** value, BSTR* error) = 0;
    // A new empty value of this type.
    virtual HRESULT CreateEmptyValue(IGPValue** value) = 0;
    // Whether value is of this type: message (level 0 when fine, 100 with the problem). A null value is fine.
    virtual HRESULT ValidateValue(IGPValue* value, IGPMessage** message) = 0;

  protected:
    ~IGPDataType() = default;
};

struct IMultiValueDataType : IUnknown {
    static constexpr const IID& iid = IID_IMultiValueDataType;
    virtual HRESULT PutMemberDataType(IGPDataType* type) = 0;
    virtual HRESULT GetMemberDataType(IGPDataType** type) = 0;

  protected:
    ~IMultiValueDataType() = default;
};

struct IValueTableDataType : IUnknown {
    static constexpr const IID& iid = IID_IValueTableDataType;
    // Appends a column; `reserved` is passed as 0.
    virtual HRESULT AddColumn(IGPDataType* type, const OLECHAR* label, LONG width, LONG reserved) = 0;
    virtual HRESULT GetColumnCount(LONG* count) = 0;
    virtual HRESULT GetColumn(LONG index, IGPDataType** type, BSTR* label, LONG* width) = 0;

  protected:
    ~IValueTableDataType() = default;
};

// A value of a composite type is a value of any one of its members, tried in order.
struct ICompositeDataType : IUnknown {
    static constexpr const IID& iid = IID_ICompositeDataType;
    virtual HRESULT AddDataType(IGPDataType* type) = 0;
    virtual HRESULT GetCount(LONG* count) = 0;
    virtual HRESULT GetDataType(LONG index, IGPDataType** type) = 0;

  protected:
    ~ICompositeDataType() = default;
};
