#pragma once
// Parameters: what a tool declares (IGPParameterEdit sets it up), what the host and tools read
// (IGPParameter), and its current state (value, domain, altered and validated flags).

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

struct IGPDataType;
struct IGPDomain;
struct IGPValue;
struct IUID;

enum GPParameterDirection : LONG { GPParameterDirectionInput = 0, GPParameterDirectionOutput = 1 };
enum GPParameterType : LONG {
    GPParameterTypeRequired = 0,
    GPParameterTypeOptional = 1,
    GPParameterTypeDerived = 2
};

struct IGPParameter : IUnknown {
    static constexpr const IID& iid = IID_IGPParameter;
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT GetDisplayName(BSTR* label) = 0;
    virtual HRESULT GetDirection(LONG* direction) = 0;
    virtual HRESULT GetParameterType(LONG* type) = 0;
    virtual HRESULT GetDataType(IGPDataType** type) = 0;
    virtual HRESULT GetValue(IGPValue** value) = 0;
    virtual HRESULT GetDomain(IGPDomain** domain) = 0;
    virtual HRESULT GetEnabled(VARIANT_BOOL* enabled) = 0;
    // The environment whose value the parameter takes when it has none ("workspace", "extent"); empty for
    // none.
    virtual HRESULT GetDefaultEnvironment(BSTR* name) = 0;
    virtual HRESULT GetDisplayOrder(LONG* order) = 0;
    virtual HRESULT GetControlUID(IUID** uid) = 0;
    virtual HRESULT GetDependencyCount(LONG* count) = 0;
    virtual HRESULT GetDependency(LONG index, BSTR* name) = 0;
    // One line per property, for `ncgp help`: name, label, direction, type, required/optional/derived,
    // default, choices.
    virtual HRESULT Describe(BSTR* text) = 0;

  protected:
    ~IGPParameter() = default;
};

struct IGPParameterEdit : IUnknown {
    static constexpr const IID& iid = IID_IGPParameterEdit;
    virtual HRESULT PutName(const OLECHAR* name) = 0;
    virtual HRESULT PutDisplayName(const OLECHAR* label) = 0;
    virtual HRESULT PutDirection(LONG direction) = 0;
    virtual HRESULT PutParameterType(LONG type) = 0;
    virtual HRESULT PutDataType(IGPDataType* type) = 0;
    // The parameter keeps this object (null empties the parameter's value).
    virtual HRESULT PutValue(IGPValue* value) = 0;
    virtual HRESULT PutDomain(IGPDomain* domain) = 0;
    virtual HRESULT PutEnabled(VARIANT_BOOL enabled) = 0;
    virtual HRESULT PutDefaultEnvironment(const OLECHAR* name) = 0;
    virtual HRESULT PutDisplayOrder(LONG order) = 0;
    virtual HRESULT PutControlUID(IUID* uid) = 0;
    // Names another parameter whose value this one depends on.
    virtual HRESULT AddDependency(const OLECHAR* name) = 0;
    virtual HRESULT PutAltered(VARIANT_BOOL altered) = 0;
    virtual HRESULT PutValidated(VARIANT_BOOL validated) = 0;
    // Sets the value from a user's text and marks the parameter altered: a name or value of the parameter's
    // coded-value domain gives that code's value (so "INCLUDE_SUBDIRECTORIES" reads as true); any other text
    // is read by the data type. E_INVALIDARG with the reason in error (may be null) when the text does not
    // fit; the value is then unchanged.
    virtual HRESULT PutValueFromText(const OLECHAR* text, BSTR* error) = 0;

  protected:
    ~IGPParameterEdit() = default;
};

struct IGPParameterState : IUnknown {
    static constexpr const IID& iid = IID_IGPParameterState;
    virtual HRESULT GetValue(IGPValue** value) = 0;
    virtual HRESULT GetDomain(IGPDomain** domain) = 0;
    // VARIANT_TRUE once the user changed the parameter.
    virtual HRESULT GetAltered(VARIANT_BOOL* altered) = 0;
    // VARIANT_TRUE once a validation has seen the current value.
    virtual HRESULT GetValidated(VARIANT_BOOL* validated) = 0;

  protected:
    ~IGPParameterState() = default;
};
