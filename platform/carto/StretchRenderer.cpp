/*
 * Keeps the settings of a raster stretch and derives the band's statistics and end labels from
 * them. A caller gives a raster with PutRaster, may test it with Prepare, and calls Update, which
 * reads the cells only when statistics are switched on. Statistics can instead be restored from a
 * saved document, which also rebuilds the labels. Labels follow statistics_: MakeLabels empties
 * the list and refills it only when statistics exist. Describe reports the resulting state as
 * text.
 */
#include "platform/carto/StretchRenderer.h"

#include "platform/carto/ColorRampCatalog.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

static HostClassRegistration registration(CLSID_DefaultRasterRenderer, &CreateHostObject<StretchRenderer>);

namespace {

// The ramp a new renderer has until it is given another.
constexpr const char16_t* kInitialRamp = u"Black to White";

const char16_t* StretchTypeName(LONG type) {
    switch (type) {
        case StretchNone:
            return u"none";
        case StretchStandardDeviations:
            return u"standard deviations";
        case StretchPercentClip:
            return u"percent clip";
        default:
            return u"minimum-maximum";
    }
}

}  // namespace

// The label list is created once and lives as long as the renderer; later code changes its
// contents and does not replace it, so labels_ is used without null tests.
StretchRenderer::StretchRenderer()
    : ramp_(ColorRampCatalog::MakeRamp(kInitialRamp)),
      labels_(ComPtr<StretchLabelList>::Attach(new StretchLabelList)) {}

HRESULT StretchRenderer::PutSettingA(LONG stretchType) {
    if (stretchType < StretchNone || stretchType > StretchMinimumMaximum) return E_INVALIDARG;
    stretchType_ = stretchType;
    return S_OK;
}

HRESULT StretchRenderer::GetSettingA(LONG* stretchType) {
    if (stretchType == nullptr) return E_POINTER;
    *stretchType = stretchType_;
    return S_OK;
}

HRESULT StretchRenderer::PutSettingB(LONG band) {
    // Bands count from zero. The upper bound is not known here, as the raster may be given later.
    if (band < 0) return E_INVALIDARG;
    band_ = band;
    return S_OK;
}

HRESULT StretchRenderer::GetSettingB(LONG* band) {
    if (band == nullptr) return E_POINTER;
    *band = band_;
    return S_OK;
}

HRESULT StretchRenderer::PutSettingC(VARIANT_BOOL useStatistics) {
    useStatistics_ = useStatistics != VARIANT_FALSE;
    return S_OK;
}

HRESULT StretchRenderer::GetSettingC(VARIANT_BOOL* useStatistics) {
    if (useStatistics == nullptr) return E_POINTER;
    *useStatistics = useStatistics_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT StretchRenderer::PutColorRamp(IColorRamp* ramp) {
    if (ramp == nullptr) return E_INVALIDARG;
    ramp_ = ComPtr<IColorRamp>(ramp);
    return S_OK;
}

HRESULT StretchRenderer::GetColorRamp(IColorRamp** ramp) {
    return ramp_.CopyTo(ramp);
}

HRESULT StretchRenderer::GetStatistics(double* minimum, double* maximum, double* mean,
                                       double* standardDeviation) {
    if (minimum == nullptr || maximum == nullptr || mean == nullptr || standardDeviation == nullptr)
        return E_POINTER;
    // Without statistics the outputs are set to zeros and the result is S_FALSE, which lets a
    // caller tell them from a band whose values really are zero.
    const RasterStatistics s = statistics_.value_or(RasterStatistics());
    *minimum = s.minimum;
    *maximum = s.maximum;
    *mean = s.mean;
    *standardDeviation = s.standardDeviation;
    return statistics_ ? S_OK : S_FALSE;
}

HRESULT StretchRenderer::GetLabels(IStretchLabelList** labels) {
    if (labels == nullptr) return E_POINTER;
    *labels = labels_.Get();
    labels_->AddRef();
    return S_OK;
}

HRESULT StretchRenderer::PutRaster(IRaster* raster) {
    if (raster == nullptr) return E_INVALIDARG;
    raster_ = ComPtr<IRaster>(raster);
    return S_OK;
}

HRESULT StretchRenderer::GetRaster(IRaster** raster) {
    return raster_.CopyTo(raster);
}

// Checks that the raster yields a dataset with at least one band, reading no cells and changing no
// state. Each failure becomes E_FAIL, whatever the underlying call returned.
HRESULT StretchRenderer::Prepare() {
    if (!raster_) return E_FAIL;
    ComPtr<IRasterDatasetA> dataset;
    if (FAILED(raster_->GetRasterDataset(dataset.Put())) || !dataset) return E_FAIL;
    LONG columns = 0, rows = 0, bands = 0;
    if (FAILED(dataset->GetSize(&columns, &rows, &bands)) || bands < 1) return E_FAIL;
    return S_OK;
}

HRESULT StretchRenderer::Update() {
    if (!raster_) return E_FAIL;
    // With statistics switched off this succeeds without touching the data, and statistics or
    // labels restored earlier stay as they are.
    if (!useStatistics_) return S_OK;
    try {
        ComPtr<IRasterDatasetA> dataset;
        HRESULT hr = raster_->GetRasterDataset(dataset.Put());
        if (FAILED(hr) || !dataset) return FAILED(hr) ? hr : E_FAIL;
        RasterStatistics s;
        hr = RasterStatistics::Compute(dataset.Get(), band_, &s, std::uint64_t{1} << 20, trackCancel_.Get());
        if (FAILED(hr)) return hr;
        // Reached only after a successful read, so a failed or cancelled one keeps the previous
        // statistics and labels. S_FALSE means no valid cell: the old statistics go, and
        // MakeLabels then leaves the list empty.
        statistics_.reset();
        if (hr == S_OK) statistics_ = s;
        MakeLabels();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT StretchRenderer::PutTrackCancel(ITrackCancel* trackCancel) {
    // Null detaches the tracker, and Update then runs without a way to cancel.
    trackCancel_ = ComPtr<ITrackCancel>(trackCancel);
    return S_OK;
}

// Drops what depends on the raster. The stretch type, band, ramp, statistics switch and tracker
// are kept for the next raster.
HRESULT StretchRenderer::Reset() {
    raster_ = nullptr;
    statistics_.reset();
    labels_->Clear();
    return S_OK;
}

HRESULT StretchRenderer::GetRendererType(BSTR* type) {
    return String(u"stretch").CopyTo(type);
}

HRESULT StretchRenderer::Describe(BSTR* text) {
    if (text == nullptr) return E_POINTER;
    try {
        BString rampName;
        if (ramp_) ramp_->GetName(&rampName);
        String out;
        // The band is shown counting from one, so band_ 0 reads as "band 1".
        out.Format(u"stretch renderer: %s stretch of band %d over colour ramp \"%s\"\n",
                   StretchTypeName(stretchType_), band_ + 1, rampName.IsEmpty() ? u"" : rampName.Get());
        if (statistics_) {
            out += String()
                       .Format(u"statistics: minimum %s, maximum %s, mean %s, standard deviation %s\n",
                               ValueText(statistics_->minimum).c_str(),
                               ValueText(statistics_->maximum).c_str(), ValueText(statistics_->mean).c_str(),
                               ValueText(statistics_->standardDeviation).c_str())
                       .View();
        } else {
            out += u"statistics: not computed\n";
        }
        LONG count = 0;
        labels_->GetCount(&count);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IStretchLabel> label;
            BString labelText;
            if (SUCCEEDED(labels_->GetItem(i, label.Put())) && label) label->GetText(&labelText);
            out += String().Format(u"label: %s\n", labelText.IsEmpty() ? u"" : labelText.Get()).View();
        }
        return out.CopyTo(text);
    } catch (...) {
        *text = nullptr;
        return E_FAIL;
    }
}

void StretchRenderer::RestoreStatistics(const RasterStatistics& statistics) {
    statistics_ = statistics;
    MakeLabels();
}

// Must come after RestoreStatistics, since without labels there is nothing to set and the call
// returns quietly. A later MakeLabels, from Update or RestoreStatistics, replaces these texts with
// the generated ones.
void StretchRenderer::RestoreLabelTexts(const std::u16string& low, const std::u16string& high) {
    ComPtr<IStretchLabel> first, last;
    LONG count = 0;
    labels_->GetCount(&count);
    if (count < 2) return;
    if (SUCCEEDED(labels_->GetItem(0, first.Put()))) first->PutText(low.c_str());
    if (SUCCEEDED(labels_->GetItem(count - 1, last.Put()))) last->PutText(high.c_str());
}

std::u16string StretchRenderer::ValueText(double value) {
    // Six significant digits: 0.1234567 gives 0.123457 and 1234567 gives 1.23457e+06. This is for
    // display and does not preserve the exact value.
    return String().Format(u"%.6g", value).Str();
}

void StretchRenderer::MakeLabels() {
    labels_->Clear();
    if (!statistics_) return;
    const double low = statistics_->minimum, high = statistics_->maximum;
    // Low goes in before high, as RestoreLabelTexts takes the first item as low and the last as
    // high. A minimum of 12.5 gives the text "Low : 12.5".
    labels_->Add(ComPtr<IStretchLabel>::Attach(
        new StretchLabel(low, String().Format(u"Low : %s", ValueText(low).c_str()).Str())));
    labels_->Add(ComPtr<IStretchLabel>::Attach(
        new StretchLabel(high, String().Format(u"High : %s", ValueText(high).c_str()).Str())));
}
