#pragma once
// Parameter values: the common value interface and the scalar kinds (text, boolean, integer, double, date).
// A value's text (GetAsText) is the form the command line writes; SetAsText and IGPDataType::CreateValue read
// it.

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

struct IGPDataType;
struct IGPMessage;

struct IGPValue : IUnknown {
    static constexpr const IID& iid = IID_IGPValue;
    // A new data type object of the value's kind.
    virtual HRESULT GetDataType(IGPDataType** type) = 0;
    virtual HRESULT GetAsText(BSTR* text) = 0;
    // Sets the value from its text. The message (may be null) tells what was wrong: level 100 with the
    // problem, or level 0 when the text was taken. A text that does not fit leaves the value unchanged and
    // gives E_INVALIDARG.
    virtual HRESULT SetAsText(const OLECHAR* text, IGPMessage** message) = 0;
    // VARIANT_TRUE (-1) when the value holds nothing.
    virtual HRESULT IsEmpty(VARIANT_BOOL* empty) = 0;
    virtual HRESULT Empty() = 0;

  protected:
    ~IGPValue() = default;
};

struct IGPString : IUnknown {
    static constexpr const IID& iid = IID_IGPString;
    virtual HRESULT GetValue(BSTR* text) = 0;
    virtual HRESULT SetValue(const OLECHAR* text) = 0;

  protected:
    ~IGPString() = default;
};

struct IGPBoolean : IUnknown {
    static constexpr const IID& iid = IID_IGPBoolean;
    virtual HRESULT GetValue(VARIANT_BOOL* value) = 0;
    virtual HRESULT SetValue(VARIANT_BOOL value) = 0;

  protected:
    ~IGPBoolean() = default;
};

struct IGPLong : IUnknown {
    static constexpr const IID& iid = IID_IGPLong;
    virtual HRESULT GetValue(LONG* value) = 0;
    virtual HRESULT SetValue(LONG value) = 0;

  protected:
    ~IGPLong() = default;
};

struct IGPDouble : IUnknown {
    static constexpr const IID& iid = IID_IGPDouble;
    virtual HRESULT GetValue(double* value) = 0;
    virtual HRESULT SetValue(double value) = 0;

  protected:
    ~IGPDouble() = default;
};

// Dates are automation dates (days since 1899-12-30); their text is ISO 8601.
struct IGPDate : IUnknown {
    static constexpr const IID& iid = IID_IGPDate;
    virtual HRESULT GetValue(DATE* value) = 0;
    virtual HRESULT SetValue(DATE value) = 0;

  protected:
    ~IGPDate() = default;
};
