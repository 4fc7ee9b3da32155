#pragma once
// An ordered list of texts. Indexes run from 0 and are checked (E_INVALIDARG outside the list).

#include "platform/com/IUnknown.h"
#include "platform/netcdf/NetCDFIds.h"

struct IStringArray : IUnknown {
    static constexpr const IID& iid = IID_IStringArray;
    using base_interface = IUnknown;
    virtual HRESULT GetCount(LONG* count) = 0;
    // A new copy of the text at index.
    virtual HRESULT GetElement(LONG index, BSTR* text) = 0;
    virtual HRESULT Add(BSTR text) = 0;
    virtual HRESULT Insert(LONG index, BSTR text) = 0;
    virtual HRESULT Remove(LONG index) = 0;
    virtual HRESULT RemoveAll() = 0;

  protected:
    ~IStringArray() = default;
};
