/*
 * Makes a stretch renderer, gives it the raster, fixed settings and a colour ramp if one is found,
 * and updates it under the caller's cancel tracker before handing it out.
 */
#include "module/layer_tools/DefaultRasterRenderer.h"

#include "module/layer_tools/ColorRampLookup.h"
#include "platform/com/ComPtr.h"
#include "platform/runtime/ClassTable.h"

HRESULT CreateDefaultRasterRenderer(IRaster* raster, const OLECHAR* rampName, IRasterRendererOut** renderer,
                                    ITrackCancel* trackCancel) {
    if (raster == nullptr) return E_FAIL;
    ComPtr<IStretchColorizer> stretch;
    if (FAILED(AfCreateInstance(CLSID_DefaultRasterRenderer, stretch.Put())) || !stretch) return E_FAIL;
    auto input = ComPtr<IRasterRendererInput>::QueryFrom(stretch);
    if (!input) return E_FAIL;
    input->PutRaster(raster);
    input->Prepare();
    stretch->PutSettingA(3);
    stretch->PutSettingB(0);
    stretch->PutSettingC(VARIANT_TRUE);
    ComPtr<IColorRamp> ramp;
    FindColorRampByName(rampName ? rampName : u"", ramp.Put());
    if (ramp) stretch->PutColorRamp(ramp.Get());
    input->PutTrackCancel(trackCancel);
    const HRESULT updated = input->Update();
    // Taken off before either return below, so the renderer does not hold on to the caller's
    // tracker.
    input->PutTrackCancel(nullptr);
    // Only cancellation ends the call; after another failure of Update the renderer is still
    // handed out with S_OK.
    if (updated == E_ABORT) return E_ABORT;
    if (renderer) stretch->QueryInterface(IRasterRendererOut::iid, reinterpret_cast<void**>(renderer));
    return S_OK;
}
