#pragma once
// Tables and feature classes that a data source makes, read through cursors a block of rows at a time. The
// fields are typed; a feature class adds a point shape per row and its spatial reference.

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/gp/TableIds.h"

struct ITrackCancel;

// Field types. Each holds every value of its source type: unsigned 8-bit values go to Short, unsigned 16-bit
// to Integer, unsigned 32-bit and 64-bit signed to BigInteger, unsigned 64-bit to UnsignedBigInteger.
enum FieldType : LONG {
    FieldTypeShort = 0,               // VT_I2
    FieldTypeInteger = 1,             // VT_I4
    FieldTypeBigInteger = 2,          // VT_I8
    FieldTypeUnsignedBigInteger = 3,  // VT_UI8
    FieldTypeSingle = 4,              // VT_R4
    FieldTypeDouble = 5,              // VT_R8
    FieldTypeText = 6,                // VT_BSTR
    FieldTypeDate = 7,                // VT_DATE
};

// The name of a field type as `ncgp show` prints it ("Short", "Integer", ...); "" for an unknown code.
inline const char* FieldTypeName(LONG type) {
    static constexpr const char* kNames[] = {"Short",  "Integer", "BigInteger", "UnsignedBigInteger",
                                             "Single", "Double",  "Text",       "Date"};
    return type >= 0 && type <= FieldTypeDate ? kNames[type] : "";
}

// The kind of features (IDatasetProperties::GetFeatureType) and their shape (GetShapeType).
enum FeatureKind : LONG { FeatureKindNone = 0, FeatureKindSimple = 1 };
enum ShapeKind : LONG { ShapeKindNull = 0, ShapeKindPoint = 1 };

struct ICursor : IUnknown {
    static constexpr const IID& iid = IID_ICursor;
    using base_interface = IUnknown;
    // Reads the next block of rows: *rows their count; S_FALSE and 0 after the last row. Progress goes to the
    // cursor's cancel tracker, and a cancelled run gives E_ABORT.
    virtual HRESULT NextBlock(LONG* rows) = 0;
    // The table's number (from 0) of the block's first row.
    virtual HRESULT GetFirstRow(long long* row) = 0;
    // A cell of the block, row counted within the block: VT_NULL for a null, else the field type's VARIANT
    // type. E_INVALIDARG for a field or row outside the block.
    virtual HRESULT GetValue(LONG field, LONG row, VARIANT* value) = 0;
    // A numeric field's cells of the block as doubles (NaN for nulls) into values[0 .. rows). E_INVALIDARG
    // for a text or date field, or a count below the block's rows.
    virtual HRESULT GetDoubles(LONG field, double* values, LONG count) = 0;
    // The point of a row of the block (feature classes): z and m are NaN when the class has none. S_FALSE
    // when x or y is null (a row without a shape); E_NOINTERFACE for a table.
    virtual HRESULT GetPoint(LONG row, double* x, double* y, double* z, double* m) = 0;

  protected:
    ~ICursor() = default;
};

struct ITable : IUnknown {
    static constexpr const IID& iid = IID_ITable;
    using base_interface = IUnknown;
    virtual HRESULT GetFieldCount(LONG* count) = 0;
    // The name and FieldType of field `index`; E_INVALIDARG outside [0, count).
    virtual HRESULT GetField(LONG index, BSTR* name, LONG* type) = 0;
    // The position of the field of that name (exactly, else without regard to case); S_FALSE and -1 when
    // none.
    virtual HRESULT FindField(BSTR name, LONG* index) = 0;
    // Answered from the shape of the data alone; nothing is read.
    virtual HRESULT GetRowCount(long long* count) = 0;
    // A cursor over every row, in order, blockRows rows at a time (0: the table's own choice).
    virtual HRESULT OpenCursor(LONG blockRows, ITrackCancel* trackCancel, ICursor** cursor) = 0;

  protected:
    ~ITable() = default;
};

// What a feature class says of its features. A table answers FeatureKindNone, an empty shape field name
// and ShapeKindNull.
struct IDatasetProperties : IUnknown {
    static constexpr const IID& iid = IID_IDatasetProperties;
    using base_interface = IUnknown;
    virtual HRESULT GetFeatureType(LONG* type) = 0;
    virtual HRESULT GetShapeFieldName(BSTR* name) = 0;
    virtual HRESULT GetShapeType(LONG* type) = 0;
    // The spatial reference of the shapes as WKT; empty when the data names none.
    virtual HRESULT GetSpatialReference(BSTR* wkt) = 0;
    // Whether the points carry z and m.
    virtual HRESULT GetZM(VARIANT_BOOL* hasZ, VARIANT_BOOL* hasM) = 0;

  protected:
    ~IDatasetProperties() = default;
};
