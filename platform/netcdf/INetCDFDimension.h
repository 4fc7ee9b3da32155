#pragma once
// One dimension of an open workspace, with its coordinate values.

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/netcdf/NetCDFIds.h"

struct INetCDFDimension : IUnknown {
    static constexpr const IID& iid = IID_INetCDFDimension;
    using base_interface = IUnknown;
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT GetSize(LONG* size) = 0;
    // One of NetCDFDimensionType.
    virtual HRESULT GetType(LONG* type) = 0;
    // The value text at index as value lists show it; E_INVALIDARG outside the dimension.
    virtual HRESULT GetValueText(LONG index, BSTR* text) = 0;
    // As INetCDFWorkspace::GetDimensionIndex.
    virtual HRESULT FindValue(VARIANT value, LONG* index) = 0;

  protected:
    ~INetCDFDimension() = default;
};
