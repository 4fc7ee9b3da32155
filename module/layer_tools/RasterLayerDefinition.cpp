/*
 * Creates a raster layer definition over an opened data set and fills it from one settings struct.
 * The caller's pointer is written only at the end, so a failure leaves it as it was.
 */
#include "module/layer_tools/RasterLayerDefinition.h"

#include "module/layer_tools/NetCDFLayerHelpers.h"
#include "platform/netcdf/NetCDFIds.h"
#include "platform/runtime/ClassTable.h"

HRESULT MakeRasterLayerDefinition(IUnknown* workspace, const RasterDefinitionSettings& settings,
                                  ComPtr<ILayerDefinition>* out) {
    auto source = DataSourceNameOf(workspace);
    ComPtr<ILayerDefinition> definition;
    HRESULT hr = AfCreateInstance(CLSID_NetCDFRasterLayerDefinition, definition.Put());
    if (FAILED(hr)) return hr;
    definition->SetDataSource(source.Get());
    // Both are further interfaces of the same object, so what is set through them is part of the
    // definition handed out.
    auto rasterSettings = ComPtr<INetCDFRasterSettings>::QueryFrom(definition);
    auto rasterName = ComPtr<INetCDFRasterName>::QueryFrom(definition);
    if (!rasterSettings || !rasterName) return E_NOINTERFACE;
    rasterSettings->SetVariable(settings.variableText);
    rasterSettings->SetXDimension(settings.x);
    rasterSettings->SetYDimension(settings.y);
    rasterSettings->SetBandDimension(settings.band);
    rasterName->SetYFlag(settings.yFlag);
    rasterName->SetExtent(nullptr);
    *out = definition;
    return S_OK;
}
