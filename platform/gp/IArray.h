#pragma once
// An ordered list of component objects (the parameter array among them). Indexes run from 0; every index is
// checked (E_INVALIDARG outside the list). Elements hold a reference; null elements are refused.

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

struct IArray : IUnknown {
    static constexpr const IID& iid = IID_IArray;
    virtual HRESULT GetCount(LONG* count) = 0;
    // A new reference to the element at index.
    virtual HRESULT GetElement(LONG index, IUnknown** element) = 0;
    virtual HRESULT Add(IUnknown* element) = 0;
    // Inserts before index; index == count appends.
    virtual HRESULT Insert(LONG index, IUnknown* element) = 0;
    virtual HRESULT Replace(LONG index, IUnknown* element) = 0;
    virtual HRESULT Remove(LONG index) = 0;
    virtual HRESULT RemoveAll() = 0;

  protected:
    ~IArray() = default;
};
