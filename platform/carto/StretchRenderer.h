#pragma once
// The stretch renderer of raster layers (class DefaultRasterRenderer): one band stretched over a colour ramp
// between the band's statistics, with a low and a high label.

#include <optional>

#include "platform/carto/IColorRamp.h"
#include "platform/carto/IRasterRenderer.h"
#include "platform/carto/RasterStatistics.h"
#include "platform/carto/StretchLabel.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/gp/ITrackCancel.h"

class StretchRenderer final
    : public ComObject<StretchRenderer, IStretchColorizer, IRasterRendererInput, IRasterRendererOut> {
  public:
    StretchRenderer();

    // IStretchColorizer
    HRESULT PutSettingA(LONG stretchType) override;
    HRESULT GetSettingA(LONG* stretchType) override;
    HRESULT PutSettingB(LONG band) override;
    HRESULT GetSettingB(LONG* band) override;
    HRESULT PutSettingC(VARIANT_BOOL useStatistics) override;
    HRESULT GetSettingC(VARIANT_BOOL* useStatistics) override;
    HRESULT PutColorRamp(IColorRamp* ramp) override;
    HRESULT GetColorRamp(IColorRamp** ramp) override;
    HRESULT GetStatistics(double* minimum, double* maximum, double* mean, double* standardDeviation) override;
    HRESULT GetLabels(IStretchLabelList** labels) override;
    // IRasterRendererInput
    HRESULT PutRaster(IRaster* raster) override;
    HRESULT GetRaster(IRaster** raster) override;
    HRESULT Prepare() override;
    HRESULT Update() override;
    HRESULT Reset() override;
    HRESULT PutTrackCancel(ITrackCancel* trackCancel) override;
    // IRasterRendererOut
    HRESULT GetRendererType(BSTR* type) override;
    HRESULT Describe(BSTR* text) override;

    // Statistics read back from a map document, so that showing a layer reads no data.
    void RestoreStatistics(const RasterStatistics& statistics);
    // Texts of the end labels, read back from a map document.
    void RestoreLabelTexts(const std::u16string& low, const std::u16string& high);

    // The text of a value as the labels show it.
    static std::u16string ValueText(double value);

  private:
    void MakeLabels();

    LONG stretchType_ = StretchMinimumMaximum;
    LONG band_ = 0;
    bool useStatistics_ = false;
    ComPtr<IColorRamp> ramp_;
    ComPtr<IRaster> raster_;
    ComPtr<ITrackCancel> trackCancel_;
    std::optional<RasterStatistics> statistics_;
    ComPtr<StretchLabelList> labels_;
};
