#pragma once
// Host class NetCDFRasterLayerDefinition (CLSID_NetCDFRasterLayerDefinition): which variable of a NetCDF data
// source a raster shows, over which x, y and band dimensions, at which position of every other dimension. It
// is also the raster's name object: IName::Open makes the raster dataset from the data source.

#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IDataset.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/LayerDefinitionState.h"

class NetCDFRasterLayerDefinition final
    : public ComObject<NetCDFRasterLayerDefinition, ILayerDefinition, IDimensionValueSetter,
                       INetCDFRasterSettings, INetCDFRasterName, IName> {
  public:
    NetCDFRasterLayerDefinition() = default;

    HRESULT SetDataSource(IUnknown* dataSource) override;
    HRESULT GetDataSource(IUnknown** dataSource) override;
    HRESULT PutName(BSTR name) override;
    HRESULT GetName(BSTR* name) override;

    HRESULT SetValue(BSTR dimension, VARIANT value) override;
    HRESULT SetIndex(BSTR dimension, LONG index) override;
    HRESULT GetDimensionList(IStringArray** names) override;
    HRESULT GetPropertyA(VARIANT* values) override;
    HRESULT GetPropertyB(VARIANT* indexes) override;

    HRESULT SetVariable(BSTR variableText) override;
    HRESULT GetVariable(BSTR* variableText) override;
    HRESULT SetXDimension(BSTR x) override;
    HRESULT GetXDimension(BSTR* x) override;
    HRESULT SetYDimension(BSTR y) override;
    HRESULT GetYDimension(BSTR* y) override;
    HRESULT SetBandDimension(BSTR band) override;
    HRESULT GetBandDimension(BSTR* band) override;

    HRESULT SetYFlag(VARIANT_BOOL flag) override;
    HRESULT GetYFlag(VARIANT_BOOL* flag) override;
    HRESULT SetExtent(IUnknown* extent) override;
    HRESULT GetExtent(IUnknown** extent) override;

    HRESULT Open(IUnknown** object) override;
    HRESULT GetNameString(BSTR* text) override;

  private:
    LayerDefinitionState state_;
    std::u16string variable_, x_, y_, band_;
    VARIANT_BOOL yFlag_ = VARIANT_FALSE;
    ComPtr<IUnknown> extent_;
};
