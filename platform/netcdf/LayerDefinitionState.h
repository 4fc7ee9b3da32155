#pragma once
// What every NetCDF layer definition keeps: its data source (and the workspace behind it), its name, and the
// fixed position per dimension. The definition classes forward their ILayerDefinition and
// IDimensionValueSetter operations here.

#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/netcdf/DimensionSelections.h"
#include "platform/netcdf/INetCDFWorkspace.h"

struct IStringArray;

class LayerDefinitionState {
  public:
    HRESULT SetDataSource(IUnknown* dataSource);
    HRESULT GetDataSource(IUnknown** dataSource) const;
    HRESULT PutName(BSTR name);
    HRESULT GetName(BSTR* name) const;
    HRESULT SetValue(BSTR dimension, const VARIANT& value) {
        return selections_.SetValue(workspace_.Get(), dimension, value);
    }
    HRESULT SetIndex(BSTR dimension, LONG index) {
        return selections_.SetIndex(workspace_.Get(), dimension, index);
    }
    const DimensionSelections& Selections() const { return selections_; }
    INetCDFWorkspace* Workspace() const { return workspace_.Get(); }
    const std::u16string& Name() const { return name_; }

    // Text and list settings, copied in and out.
    static HRESULT Store(BSTR text, std::u16string* slot);
    static HRESULT Give(const std::u16string& text, BSTR* out);
    static HRESULT Store(IStringArray* list, std::vector<std::string>* slot);
    static HRESULT Give(const std::vector<std::string>& list, IStringArray** out);

  private:
    ComPtr<IUnknown> dataSource_;
    ComPtr<INetCDFWorkspace> workspace_;
    std::u16string name_;
    DimensionSelections selections_;
};
