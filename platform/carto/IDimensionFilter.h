#pragma once
// What a layer over a multidimensional dataset keeps of its slice: a time definition with the extent shown
// on the time dimension, and one filter with a range per other dimension.

#include "platform/carto/DimensionIds.h"
#include "platform/com/IUnknown.h"

struct ITimeDefinition : IUnknown {
    static constexpr const IID& iid = IID_ITimeDefinition;
    using base_interface = IUnknown;
    // Automation dates; E_INVALIDARG when the start lies after the end.
    virtual HRESULT PutTimeExtent(double start, double end) = 0;
    // S_FALSE and zeros while no extent was put.
    virtual HRESULT GetTimeExtent(double* start, double* end) = 0;

  protected:
    ~ITimeDefinition() = default;
};

struct IDimensionFilter : IUnknown {
    static constexpr const IID& iid = IID_IDimensionFilter;
    using base_interface = IUnknown;
    virtual HRESULT PutDimensionName(const OLECHAR* name) = 0;
    virtual HRESULT GetDimensionName(BSTR* name) = 0;
    // E_INVALIDARG when the start lies after the end.
    virtual HRESULT PutRange(double start, double end) = 0;
    virtual HRESULT GetRange(double* start, double* end) = 0;

  protected:
    ~IDimensionFilter() = default;
};

struct IDimensionFilterList : IUnknown {
    static constexpr const IID& iid = IID_IDimensionFilterList;
    using base_interface = IUnknown;
    // E_INVALIDARG for null.
    virtual HRESULT Add(IDimensionFilter* filter) = 0;
    virtual HRESULT GetCount(LONG* count) = 0;
    // E_INVALIDARG outside [0, count).
    virtual HRESULT GetItem(LONG index, IDimensionFilter** filter) = 0;

  protected:
    ~IDimensionFilterList() = default;
};
