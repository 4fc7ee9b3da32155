#pragma once
// Raster renderers: the input side (the raster drawn), the output side (what a layer keeps and shows), and
// the stretch colorizer with its statistics, colour ramp and end labels.

#include "platform/carto/CartoIds.h"
#include "platform/com/IUnknown.h"

struct IRaster;
struct IColorRamp;
struct ITrackCancel;

struct IRasterRendererInput : IUnknown {
    static constexpr const IID& iid = IID_IRasterRendererInput;
    using base_interface = IUnknown;
    virtual HRESULT PutRaster(IRaster* raster) = 0;
    virtual HRESULT GetRaster(IRaster** raster) = 0;
    // Checks that the raster can be drawn (a dataset with at least one band); E_FAIL otherwise.
    virtual HRESULT Prepare() = 0;
    // Takes the current raster and settings into account: with statistics on, computes them from the data of
    // the shown band (block by block) and rewrites the end labels. E_FAIL without a raster.
    virtual HRESULT Update() = 0;
    // Forgets the raster and its statistics.
    virtual HRESULT Reset() = 0;
    // The tracker Update checks between blocks and tells of its progress; null for none. Update returns
    // E_ABORT when the run is cancelled.
    virtual HRESULT PutTrackCancel(ITrackCancel* trackCancel) = 0;

  protected:
    ~IRasterRendererInput() = default;
};

struct IRasterRendererOut : IUnknown {
    static constexpr const IID& iid = IID_IRasterRendererOut;
    using base_interface = IUnknown;
    // The kind of renderer ("stretch").
    virtual HRESULT GetRendererType(BSTR* type) = 0;
    // A text of several lines describing the renderer, for printing.
    virtual HRESULT Describe(BSTR* text) = 0;

  protected:
    ~IRasterRendererOut() = default;
};

// Stretch types of IStretchColorizer::PutSettingA.
enum StretchType : LONG {
    StretchNone = 0,
    StretchStandardDeviations = 1,
    StretchPercentClip = 2,
    StretchMinimumMaximum = 3,
};

struct IStretchLabel : IUnknown {
    static constexpr const IID& iid = IID_IStretchLabel;
    using base_interface = IUnknown;
    // The data value the label stands at.
    virtual HRESULT GetValue(double* value) = 0;
    virtual HRESULT GetText(BSTR* text) = 0;
    virtual HRESULT PutText(const OLECHAR* text) = 0;

  protected:
    ~IStretchLabel() = default;
};

struct IStretchLabelList : IUnknown {
    static constexpr const IID& iid = IID_IStretchLabelList;
    using base_interface = IUnknown;
    virtual HRESULT GetCount(LONG* count) = 0;
    // E_INVALIDARG outside the list.
    virtual HRESULT GetItem(LONG index, IStretchLabel** label) = 0;

  protected:
    ~IStretchLabelList() = default;
};

struct IStretchColorizer : IUnknown {
    static constexpr const IID& iid = IID_IStretchColorizer;
    using base_interface = IUnknown;
    // Stretch type (StretchType); E_INVALIDARG for another number.
    virtual HRESULT PutSettingA(LONG stretchType) = 0;
    virtual HRESULT GetSettingA(LONG* stretchType) = 0;
    // The band shown (0-based); E_INVALIDARG when negative.
    virtual HRESULT PutSettingB(LONG band) = 0;
    virtual HRESULT GetSettingB(LONG* band) = 0;
    // VARIANT_TRUE: compute the statistics from the raster's data on Update.
    virtual HRESULT PutSettingC(VARIANT_BOOL useStatistics) = 0;
    virtual HRESULT GetSettingC(VARIANT_BOOL* useStatistics) = 0;
    virtual HRESULT PutColorRamp(IColorRamp* ramp) = 0;
    virtual HRESULT GetColorRamp(IColorRamp** ramp) = 0;
    // The statistics of the shown band: S_OK when known, S_FALSE (and zeros) before an Update or when the
    // band holds no valid cell.
    virtual HRESULT GetStatistics(double* minimum, double* maximum, double* mean,
                                  double* standardDeviation) = 0;
    // The first label is the low end, the last the high end.
    virtual HRESULT GetLabels(IStretchLabelList** labels) = 0;

  protected:
    ~IStretchColorizer() = default;
};
