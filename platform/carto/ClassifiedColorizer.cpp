/*
 * Keeps the classes, band, raster and optional number format of a classified raster drawing, and
 * reports them as text. Classes are added one by one and handed out as one shared list. A raster
 * has to be put before Prepare or Update can succeed; Prepare also checks the band against it.
 * Reset drops the raster alone, so the colorizer can be given another one with its classes
 * unchanged.
 */
#include "platform/carto/ClassifiedColorizer.h"

#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

static HostClassRegistration registration(CLSID_ClassifiedColorizer, &CreateHostObject<ClassifiedColorizer>);

// The list is created once and never replaced, so each caller of GetClasses holds the same live
// list that AddClass extends.
ClassifiedColorizer::ClassifiedColorizer()
    : classes_(ComPtr<ColorizerClassList>::Attach(new ColorizerClassList)) {}

void ClassifiedColorizer::AddClass(double value, std::u16string label, LONG rgb) {
    // Attach takes over the reference that comes with the new object, so no extra one is counted.
    // The order of the values is not checked here.
    classes_->Add(ComPtr<IColorizerClass>::Attach(new ColorizerClass(value, std::move(label), rgb)));
}

HRESULT ClassifiedColorizer::GetClasses(IColorizerClassList** classes) {
    if (classes == nullptr) return E_POINTER;
    *classes = classes_.Get();
    // The raw pointer copied out needs its own reference, which the caller releases.
    classes_->AddRef();
    return S_OK;
}

HRESULT ClassifiedColorizer::GetNumberFormat(ILabelNumberFormat** format) {
    if (format == nullptr) return E_POINTER;
    format_.CopyTo(format);
    // S_FALSE tells a caller that no format is set. It is still a success code, so a test with
    // SUCCEEDED cannot tell the two apart.
    return format_ ? S_OK : S_FALSE;
}

HRESULT ClassifiedColorizer::PutNumberFormat(ILabelNumberFormat* format) {
    // Passing null removes the format.
    format_ = ComPtr<ILabelNumberFormat>(format);
    return S_OK;
}

HRESULT ClassifiedColorizer::PutBand(LONG band) {
    // Only the lower limit can be checked now, as the raster may not be known yet; Prepare checks
    // the upper one.
    if (band < 0) return E_INVALIDARG;
    band_ = band;
    return S_OK;
}

HRESULT ClassifiedColorizer::GetBand(LONG* band) {
    if (band == nullptr) return E_POINTER;
    *band = band_;
    return S_OK;
}

HRESULT ClassifiedColorizer::PutRaster(IRaster* raster) {
    if (raster == nullptr) return E_INVALIDARG;
    raster_ = ComPtr<IRaster>(raster);
    return S_OK;
}

HRESULT ClassifiedColorizer::GetRaster(IRaster** raster) {
    return raster_.CopyTo(raster);
}

HRESULT ClassifiedColorizer::Prepare() {
    if (!raster_) return E_FAIL;
    ComPtr<IRasterDatasetA> dataset;
    LONG columns = 0, rows = 0, bands = 0;
    // Bands count from 0: with 3 bands, band 2 passes and band 3 fails.
    if (FAILED(raster_->GetRasterDataset(dataset.Put())) || !dataset ||
        FAILED(dataset->GetSize(&columns, &rows, &bands)) || band_ >= bands)
        return E_FAIL;
    return S_OK;
}

HRESULT ClassifiedColorizer::Update() {
    return raster_ ? S_OK : E_FAIL;
}

HRESULT ClassifiedColorizer::Reset() {
    raster_ = nullptr;
    return S_OK;
}

HRESULT ClassifiedColorizer::PutTrackCancel(ITrackCancel*) {
    return S_OK;
}

HRESULT ClassifiedColorizer::GetRendererType(BSTR* type) {
    return String(u"classified").CopyTo(type);
}

HRESULT ClassifiedColorizer::Describe(BSTR* text) {
    if (text == nullptr) return E_POINTER;
    try {
        LONG count = 0;
        classes_->GetCount(&count);
        String out;
        // The text counts bands from 1, so the stored band 0 appears as band 1.
        out.Format(u"classified colorizer: %d classes of band %d\n", count, band_ + 1);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IColorizerClass> item;
            BString label;
            double value = 0;
            LONG rgb = 0;
            // A class that cannot be fetched is left out of the text, although the count above
            // includes it.
            if (FAILED(classes_->GetItem(i, item.Put())) || !item) continue;
            item->GetValue(&value);
            item->GetLabel(&label);
            item->GetColor(&rgb);
            out += String()
                       .Format(u"class: up to %.6g, #%06lX, label %s\n", value, rgb,
                               label.IsEmpty() ? u"" : label.Get())
                       .View();
        }
        return out.CopyTo(text);
    } catch (...) {
        *text = nullptr;
        return E_FAIL;
    }
}
