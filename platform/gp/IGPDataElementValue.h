#pragma once
// Values that stand for something on disk or in a data source: their data element (a catalog path), the
// dataset object a data source attached to them, an extent, and the output values of the make tools.

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

struct IGPValue;

// A catalog path with its parts: "/data/a.nc", a folder, a workspace plus a dataset name.
struct IDataElement : IUnknown {
    static constexpr const IID& iid = IID_IDataElement;
    virtual HRESULT GetCatalogPath(BSTR* path) = 0;
    virtual HRESULT PutCatalogPath(const OLECHAR* path) = 0;
    // The last part of the path.
    virtual HRESULT GetName(BSTR* name) = 0;
    // The path without its last part (the folder or workspace).
    virtual HRESULT GetParentPath(BSTR* path) = 0;

  protected:
    ~IDataElement() = default;
};

// The dataset object (a data source's own object) behind a value. The data sources attach it; values made
// from text hold none until then.
struct IGPDatasetValue : IUnknown {
    static constexpr const IID& iid = IID_IGPDatasetValue;
    virtual HRESULT GetDataset(IUnknown** dataset) = 0;
    virtual HRESULT PutDataset(IUnknown* dataset) = 0;

  protected:
    ~IGPDatasetValue() = default;
};

// An extent: xmin, ymin, xmax, ymax. Its text is the four numbers separated by blanks.
struct IExtentValue : IUnknown {
    static constexpr const IID& iid = IID_IExtentValue;
    // S_FALSE and zeros when the value is empty.
    virtual HRESULT GetExtent(double* xmin, double* ymin, double* xmax, double* ymax) = 0;
    // xmin must not exceed xmax nor ymin ymax (E_INVALIDARG).
    virtual HRESULT PutExtent(double xmin, double ymin, double xmax, double ymax) = 0;

  protected:
    ~IExtentValue() = default;
};

// The field list a validation derives for an output feature class or table (the names, in order).
struct IFeatureClassValue : IUnknown {
    static constexpr const IID& iid = IID_IFeatureClassValue;
    virtual HRESULT PutFields(IUnknown* fields) = 0;
    virtual HRESULT GetFields(IUnknown** fields) = 0;
    virtual HRESULT PutShapeType(LONG shapeType) = 0;
    virtual HRESULT GetShapeType(LONG* shapeType) = 0;

  protected:
    ~IFeatureClassValue() = default;
};

// A value that holds a layer or table view of the map, reached by name: its inner value (the data source's
// value), its data connection and definition (the layer objects' own), and two texts the layer keeps (A: the
// layer name, B: the source path).
struct IGPValueHolder : IUnknown {
    static constexpr const IID& iid = IID_IGPValueHolder;
    virtual HRESULT GetInnerValue(IGPValue** value) = 0;
    virtual HRESULT PutInnerValue(IGPValue* value) = 0;
    virtual HRESULT SetText(const OLECHAR* text) = 0;
    // Sets the layer name.
    virtual HRESULT PutTextA(const OLECHAR* text) = 0;
    // Sets the source path.
    virtual HRESULT PutTextB(const OLECHAR* text) = 0;
    virtual HRESULT PutDataConnection(IUnknown* connection) = 0;
    virtual HRESULT GetDataConnection(IUnknown** connection) = 0;
    virtual HRESULT PutDefinition(IUnknown* definition) = 0;
    virtual HRESULT GetDefinition(IUnknown** definition) = 0;

  protected:
    ~IGPValueHolder() = default;
};

// The output value of a make-layer tool: the layer it stands for, its two texts, a flag the host keeps and
// the data element of the data behind it.
struct IGPLayerOutputValue : IUnknown {
    static constexpr const IID& iid = IID_IGPLayerOutputValue;
    // The layer name.
    virtual HRESULT GetTextA(BSTR* text) = 0;
    // The source path.
    virtual HRESULT GetTextB(BSTR* text) = 0;
    virtual HRESULT PutFlag(LONG flag) = 0;
    virtual HRESULT GetFlag(LONG* flag) = 0;
    virtual HRESULT PutDataElement(IUnknown* element) = 0;
    virtual HRESULT GetDataElement(IUnknown** element) = 0;
    virtual HRESULT PutLayer(IUnknown* layer) = 0;
    virtual HRESULT GetLayer(IUnknown** layer) = 0;

  protected:
    ~IGPLayerOutputValue() = default;
};

struct IGPTableViewOutputValue : IUnknown {
    static constexpr const IID& iid = IID_IGPTableViewOutputValue;
    // The table view's name.
    virtual HRESULT GetTextA(BSTR* text) = 0;
    // The source path.
    virtual HRESULT GetTextB(BSTR* text) = 0;
    virtual HRESULT PutFlag(VARIANT_BOOL flag) = 0;
    virtual HRESULT GetFlag(VARIANT_BOOL* flag) = 0;
    virtual HRESULT PutTableView(IUnknown* view) = 0;
    virtual HRESULT GetTableView(IUnknown** view) = 0;

  protected:
    ~IGPTableViewOutputValue() = default;
};

// A table view value of the map, as an input.
struct ITableViewValue : IUnknown {
    static constexpr const IID& iid = IID_ITableViewValue;
    virtual HRESULT GetInnerValue(IGPValue** value) = 0;
    virtual HRESULT PutInnerValue(IGPValue* value) = 0;
    // Sets the table view's name.
    virtual HRESULT PutTextA(const OLECHAR* text) = 0;
    // Sets the source path.
    virtual HRESULT PutTextB(const OLECHAR* text) = 0;

  protected:
    ~ITableViewValue() = default;
};
