#pragma once
// The classified colorizer of raster layers (class ClassifiedColorizer): the cells of one band drawn in the
// colour of their class, with a label per class.

#include "platform/carto/ColorizerClass.h"
#include "platform/carto/IClassifiedColorizer.h"
#include "platform/carto/IRasterRenderer.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IRasterDataset.h"

class ClassifiedColorizer final
    : public ComObject<ClassifiedColorizer, IClassifiedColorizer, IRasterRendererInput, IRasterRendererOut> {
  public:
    ClassifiedColorizer();

    // Classes are added in ascending order of their values.
    void AddClass(double value, std::u16string label, LONG rgb);

    // IClassifiedColorizer
    HRESULT GetClasses(IColorizerClassList** classes) override;
    HRESULT GetNumberFormat(ILabelNumberFormat** format) override;
    HRESULT PutNumberFormat(ILabelNumberFormat* format) override;
    HRESULT PutBand(LONG band) override;
    HRESULT GetBand(LONG* band) override;
    // IRasterRendererInput
    HRESULT PutRaster(IRaster* raster) override;
    HRESULT GetRaster(IRaster** raster) override;
    HRESULT Prepare() override;
    // The classes do not depend on the data: only checks that there is a raster.
    HRESULT Update() override;
    HRESULT Reset() override;
    HRESULT PutTrackCancel(ITrackCancel* trackCancel) override;
    // IRasterRendererOut
    HRESULT GetRendererType(BSTR* type) override;
    HRESULT Describe(BSTR* text) override;

  private:
    LONG band_ = 0;
    ComPtr<IRaster> raster_;
    ComPtr<ILabelNumberFormat> format_;
    ComPtr<ColorizerClassList> classes_;
};
