#pragma once
// Layer definitions over a NetCDF workspace: the data source, the variable and its x/y/band or row
// dimensions, and one fixed position on every other dimension.

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/netcdf/NetCDFIds.h"

struct IStringArray;

struct ILayerDefinition : IUnknown {
    static constexpr const IID& iid = IID_ILayerDefinition;
    using base_interface = IUnknown;
    // The data source: an object answering IDataSourceName (the workspace's name object).
    virtual HRESULT SetDataSource(IUnknown* dataSource) = 0;
    virtual HRESULT GetDataSource(IUnknown** dataSource) = 0;
    virtual HRESULT PutName(BSTR name) = 0;
    virtual HRESULT GetName(BSTR* name) = 0;

  protected:
    ~ILayerDefinition() = default;
};

struct IDimensionValueSetter : IUnknown {
    static constexpr const IID& iid = IID_IDimensionValueSetter;
    using base_interface = IUnknown;
    // Holds the dimension at the position whose coordinate value equals `value` (a number, a VT_DATE, or a
    // text as the helper's value lists show it). Replaces an earlier choice for the same dimension. When the
    // data source is set, an unknown dimension or a value it does not have gives E_INVALIDARG and changes
    // nothing.
    virtual HRESULT SetValue(BSTR dimension, VARIANT value) = 0;
    // Holds the dimension at an index. When the data source is set, an unknown dimension or an index outside
    // [0, size) gives E_INVALIDARG and changes nothing; the dataset is never made with such an index.
    virtual HRESULT SetIndex(BSTR dimension, LONG index) = 0;
    // The dimensions that have a fixed position, in the order they were first set.
    virtual HRESULT GetDimensionList(IStringArray** names) = 0;
    // The fixed values, one per dimension of GetDimensionList: a VT_ARRAY | VT_VARIANT.
    virtual HRESULT GetPropertyA(VARIANT* values) = 0;
    // The fixed indexes, one per dimension of GetDimensionList: a VT_ARRAY | VT_I4 (-1 for a value not yet
    // resolved to an index).
    virtual HRESULT GetPropertyB(VARIANT* indexes) = 0;

  protected:
    ~IDimensionValueSetter() = default;
};

struct INetCDFRasterSettings : IUnknown {
    static constexpr const IID& iid = IID_INetCDFRasterSettings;
    using base_interface = IUnknown;
    // "name" or "name = <registration>", registration 0 CENTER, 1 LOWER_LEFT, 2 UPPER_LEFT (the position of
    // the coordinate within its cell).
    virtual HRESULT SetVariable(BSTR variableText) = 0;
    virtual HRESULT GetVariable(BSTR* variableText) = 0;
    virtual HRESULT SetXDimension(BSTR x) = 0;
    virtual HRESULT GetXDimension(BSTR* x) = 0;
    virtual HRESULT SetYDimension(BSTR y) = 0;
    virtual HRESULT GetYDimension(BSTR* y) = 0;
    // An empty text: one band.
    virtual HRESULT SetBandDimension(BSTR band) = 0;
    virtual HRESULT GetBandDimension(BSTR* band) = 0;

  protected:
    ~INetCDFRasterSettings() = default;
};

struct INetCDFRasterName : IUnknown {
    static constexpr const IID& iid = IID_INetCDFRasterName;
    using base_interface = IUnknown;
    // VARIANT_TRUE: y runs south to north (INetCDFHelper::GetYDimensionFlag). Rows are flipped so that row 0
    // is the north edge; when y has coordinate values, their order decides and the flag is only recorded.
    virtual HRESULT SetYFlag(VARIANT_BOOL flag) = 0;
    virtual HRESULT GetYFlag(VARIANT_BOOL* flag) = 0;
    // An extent object the layer keeps (null: the whole grid).
    virtual HRESULT SetExtent(IUnknown* extent) = 0;
    virtual HRESULT GetExtent(IUnknown** extent) = 0;

  protected:
    ~INetCDFRasterName() = default;
};

struct INetCDFFeatureSettings : IUnknown {
    static constexpr const IID& iid = IID_INetCDFFeatureSettings;
    using base_interface = IUnknown;
    virtual HRESULT SetVariables(IStringArray* variables) = 0;
    virtual HRESULT GetVariables(IStringArray** variables) = 0;
    virtual HRESULT SetXVariable(BSTR x) = 0;
    virtual HRESULT GetXVariable(BSTR* x) = 0;
    virtual HRESULT SetYVariable(BSTR y) = 0;
    virtual HRESULT GetYVariable(BSTR* y) = 0;
    virtual HRESULT SetRowDimensions(IStringArray* dimensions) = 0;
    virtual HRESULT GetRowDimensions(IStringArray** dimensions) = 0;
    virtual HRESULT SetZVariable(BSTR z) = 0;
    virtual HRESULT GetZVariable(BSTR* z) = 0;
    virtual HRESULT SetMVariable(BSTR m) = 0;
    virtual HRESULT GetMVariable(BSTR* m) = 0;

  protected:
    ~INetCDFFeatureSettings() = default;
};

struct INetCDFTableSettings : IUnknown {
    static constexpr const IID& iid = IID_INetCDFTableSettings;
    using base_interface = IUnknown;
    virtual HRESULT SetVariables(IStringArray* variables) = 0;
    virtual HRESULT GetVariables(IStringArray** variables) = 0;
    virtual HRESULT SetRowDimensions(IStringArray* dimensions) = 0;
    virtual HRESULT GetRowDimensions(IStringArray** dimensions) = 0;

  protected:
    ~INetCDFTableSettings() = default;
};
