/*
 * Rebinds a raster layer's existing renderer to the raster of a new data connection, recomputes
 * it, and then rewrites its label texts from the values it holds. The order matters: labels
 * written before the update would show the values of the old slice. Stretch and classified
 * colorizers share one number format, and a null format means that the labels stay untouched.
 */
#include "module/layer_tools/RendererRefresh.h"

#include "platform/carto/ColorizerIds.h"
#include "platform/carto/IClassifiedColorizer.h"
#include "platform/carto/IRasterRenderer.h"
#include "platform/carto/MapX.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

namespace {

String ValueText(double value) {
    // Six significant digits, with trailing zeros dropped: 0.12345678 gives 0.123457 and 2.50
    // gives 2.5.
    return String().Format(u"%.6g", value);
}

String ValueText(double value, ILabelNumberFormat* format) {
    BString text;
    if (format == nullptr || FAILED(format->FormatValue(value, &text))) return ValueText(value);
    return String(text);
}

// The colorizer's own number format, or a new one; null when the labels are the user's own and stay.
ComPtr<ILabelNumberFormat> LabelFormat(IClassifiedColorizer* classified) {
    ComPtr<ILabelNumberFormat> format;
    if (classified) classified->GetNumberFormat(format.Put());
    VARIANT_BOOL userLabels = VARIANT_FALSE;
    // Tested before the format's settings are changed, so that a format carrying the user's own
    // labels is left as it was.
    if (format && SUCCEEDED(format->GetLabelFlag(&userLabels)) && userLabels == VARIANT_TRUE) return {};
    // A stretch renderer without the classified interface arrives here with no format and gets a
    // new one.
    if (!format) AfCreateInstance(CLSID_ColorizerNumberFormat, format.Put());
    if (!format) return {};
    format->PutSettingA(RoundSignificantDigits);
    format->PutSettingB(0);
    return format;
}

void RelabelClasses(IClassifiedColorizer* classified, ILabelNumberFormat* format) {
    ComPtr<IColorizerClassList> classes;
    LONG count = 0;
    if (FAILED(classified->GetClasses(classes.Put())) || !classes || FAILED(classes->GetCount(&count)))
        return;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IColorizerClass> item;
        double value = 0;
        // A class that cannot be read keeps its label, and the loop goes on with the next.
        if (SUCCEEDED(classes->GetItem(i, item.Put())) && item && SUCCEEDED(item->GetValue(&value)))
            item->PutLabel(String().Format(u"\u2264%s", ValueText(value, format).c_str()).c_str());
    }
}

void RelabelStretch(IStretchColorizer* stretch, ILabelNumberFormat* format) {
    ComPtr<IStretchLabelList> labels;
    LONG count = 0;
    if (FAILED(stretch->GetLabels(labels.Put())) || !labels || FAILED(labels->GetCount(&count)) || count <= 0)
        return;
    // With three labels, items 0 and 2 are rewritten and item 1 keeps its text.
    ComPtr<IStretchLabel> first, last;
    double value = 0;
    if (SUCCEEDED(labels->GetItem(0, first.Put())) && first && SUCCEEDED(first->GetValue(&value)))
        first->PutText(String().Format(u"Low : %s", ValueText(value, format).c_str()).c_str());
    // Written after the first, so that a single label ends as the high one.
    if (SUCCEEDED(labels->GetItem(count - 1, last.Put())) && last && SUCCEEDED(last->GetValue(&value)))
        last->PutText(String().Format(u"High : %s", ValueText(value, format).c_str()).c_str());
}

}  // namespace

HRESULT RefreshRasterColorizerLabels(ICartoDataConnection* connection,
                                     IRasterLayerDefinitionCarto* definition, ITrackCancel* trackCancel) {
    // ReplaceConnection passes a null definition when the layer does not offer that interface;
    // that counts as nothing to refresh, not as a failure.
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
            // The tracker is lent for the update alone, and is taken back before the result is
            // tested, so that a cancelled run leaves none behind either.
            input->PutTrackCancel(nullptr);
            // Any other failure of the update still goes on to the labels, which then follow
            // whatever values the renderer holds.
            if (hr == E_ABORT) return hr;
        }
    }
    auto stretch = ComPtr<IStretchColorizer>::QueryFrom(renderer);
    auto classified = ComPtr<IClassifiedColorizer>::QueryFrom(renderer);
    if (!stretch && !classified) return S_OK;
    const ComPtr<ILabelNumberFormat> format = LabelFormat(classified.Get());
    if (!format) return S_OK;
    // A renderer that offers both interfaces is labelled as a stretch.
    if (stretch)
        RelabelStretch(stretch.Get(), format.Get());
    else
        RelabelClasses(classified.Get(), format.Get());
    return S_OK;
}
