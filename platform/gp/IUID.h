#pragma once
// Identifier objects: a GUID with a sub-type, used as control identifiers of parameters and as kinds of
// workspaces.

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

// A static record of one class identifier and a name (for example a tool's name).
struct UIDRecord {
    CLSID clsid;
    const OLECHAR* name;
};

struct IUID : IUnknown {
    static constexpr const IID& iid = IID_IUID;
    virtual HRESULT GetValue(GUID* value) = 0;
    virtual HRESULT GetSubType(LONG* subType) = 0;
    // The braced text of the identifier.
    virtual HRESULT GetText(BSTR* text) = 0;

  protected:
    ~IUID() = default;
};

struct IUIDSetter : IUnknown {
    static constexpr const IID& iid = IID_IUIDSetter;
    virtual HRESULT SetValue(REFGUID value, LONG subType) = 0;
    // Takes the record's identifier and name; a null record gives E_POINTER.
    virtual HRESULT SetFromRecord(const UIDRecord* record, LONG subType) = 0;
    virtual HRESULT GetValue(GUID* value) = 0;
    // The name of the record the identifier was set from; empty otherwise.
    virtual HRESULT GetName(BSTR* name) = 0;

  protected:
    ~IUIDSetter() = default;
};
