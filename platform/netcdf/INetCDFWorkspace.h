#pragma once
// An open NetCDF file (or OPeNDAP data set): its variables, dimensions, attributes and coordinate values.
// Names are matched exactly first, then without regard to case.

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/netcdf/NetCDFIds.h"

struct IStringArray;

// What a dimension's values are, as GetDimensionType reports them.
enum NetCDFDimensionType : LONG {
    NetCDFDimensionSmallInteger = 0,  // 8- and 16-bit integers
    NetCDFDimensionInteger = 1,       // 32-bit integers
    NetCDFDimensionSingle = 2,        // 32-bit floating point
    NetCDFDimensionDouble = 3,        // 64-bit floating point and 64-bit integers
    NetCDFDimensionText = 4,          // character or string coordinate values
    NetCDFDimensionDate = 5,          // a time coordinate (CF time units)
    NetCDFDimensionIndex = 6,         // no coordinate variable: the values are the indexes
};

struct INetCDFWorkspace : IUnknown {
    static constexpr const IID& iid = IID_INetCDFWorkspace;
    using base_interface = IUnknown;
    // Every variable, in the file's order.
    virtual HRESULT GetVariables(IStringArray** names) = 0;
    // Every dimension, in the file's order.
    virtual HRESULT GetDimensions(IStringArray** names) = 0;
    // E_INVALIDARG for an unknown dimension.
    virtual HRESULT GetDimensionSize(BSTR dimension, LONG* size) = 0;
    // The variable's dimensions in its own order; E_INVALIDARG for an unknown variable.
    virtual HRESULT GetVariableDimensions(BSTR variable, IStringArray** names) = 0;
    // An attribute of a variable (an empty variable name: a global attribute). Texts as VT_BSTR, one number
    // as VT_I1..VT_R8 of its type, several numbers as a VT_ARRAY of that type. VT_EMPTY and S_FALSE when
    // absent. `flags` is reserved (0).
    virtual HRESULT GetAttribute(BSTR variable, BSTR name, LONG flags, VARIANT* value) = 0;
    // One of NetCDFDimensionType; E_INVALIDARG for an unknown dimension.
    virtual HRESULT GetDimensionType(BSTR dimension, LONG* type) = 0;
    // The coordinate variable of a dimension (a variable of that name over that dimension alone, or a text
    // variable over it and a string-length dimension). S_FALSE and an empty name when there is none.
    virtual HRESULT GetCoordinateVariable(BSTR dimension, BSTR* variable) = 0;
    // Value to index: the index of the first coordinate value that equals `value` (a number, a VT_DATE, or a
    // text as the helper's value lists show it). S_OK when found, S_FALSE and -1 when not.
    virtual HRESULT GetDimensionIndex(BSTR dimension, VARIANT value, LONG* index) = 0;
    // Index to value: VT_R8 (or VT_I4) numbers, VT_DATE for time coordinates, VT_BSTR texts, VT_I4 indexes
    // when there is no coordinate variable. E_INVALIDARG for an index outside the dimension.
    virtual HRESULT GetDimensionValue(BSTR dimension, LONG index, VARIANT* value) = 0;

  protected:
    ~INetCDFWorkspace() = default;
};
