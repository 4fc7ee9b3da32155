#include "module/layer_tools/RendererRefresh.h"

#include "platform/carto/IRasterRenderer.h"
#include "platform/carto/MapX.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/runtime/String.h"

namespace {

String ValueText(double value) {
    return String().Format(u"%.6g", value);
}

void RelabelStretch(IStretchColorizer* stretch) {
    ComPtr<IStretchLabelList> labels;
    LONG count = 0;
    if (FAILED(stretch->GetLabels(labels.Put())) || !labels || FAILED(labels->GetCount(&count)) || count <= 0)
        return;
    ComPtr<IStretchLabel> first, last;
    double value = 0;
    if (SUCCEEDED(labels->GetItem(0, first.Put())) && first && SUCCEEDED(first->GetValue(&value)))
        first->PutText(String().Format(u"Low : %s", ValueText(value).c_str()).c_str());
    // Written after the first, so that a single label ends as the high one.
    if (SUCCEEDED(labels->GetItem(count - 1, last.Put())) && last && SUCCEEDED(last->GetValue(&value)))
        last->PutText(String().Format(u"High : %s", ValueText(value).c_str()).c_str());
}

}  // namespace

HRESULT RefreshRasterColorizerLabels(ICartoDataConnection* connection,
                                     IRasterLayerDefinitionCarto* definition, ITrackCancel* trackCancel) {
    if (connection == nullptr || definition == nullptr) return S_OK;
    ComPtr<IRasterRendererOut> renderer;
    definition->GetRenderer(renderer.Put());
    if (!renderer) return S_OK;
    if (auto input = ComPtr<IRasterRendererInput>::QueryFrom(renderer)) {
        ComPtr<IRaster> raster;
        if (SUCCEEDED(MapX::GetRasterFromDataConnection(connection, raster.Put())) && raster) {
            input->Reset();
            input->PutRaster(raster.Get());
            input->PutTrackCancel(trackCancel);
            const HRESULT hr = input->Update();
            input->PutTrackCancel(nullptr);
            if (hr == E_ABORT) return hr;
        }
    }
    if (auto stretch = ComPtr<IStretchColorizer>::QueryFrom(renderer)) RelabelStretch(stretch.Get());
    return S_OK;
}
