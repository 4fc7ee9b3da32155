#pragma once
// The classified colorizer of raster layers: cells drawn in the colour of their class, each class taking the
// cells up to its value (and above the value of the class before it), with a label per class written through
// the colorizer's number format.

#include "platform/carto/ColorizerIds.h"
#include "platform/com/IUnknown.h"

struct IColorizerClass : IUnknown {
    static constexpr const IID& iid = IID_IColorizerClass;
    using base_interface = IUnknown;
    // The largest value of the class.
    virtual HRESULT GetValue(double* value) = 0;
    virtual HRESULT GetLabel(BSTR* label) = 0;
    virtual HRESULT PutLabel(const OLECHAR* label) = 0;
    // 0xRRGGBB.
    virtual HRESULT GetColor(LONG* rgb) = 0;

  protected:
    ~IColorizerClass() = default;
};

struct IColorizerClassList : IUnknown {
    static constexpr const IID& iid = IID_IColorizerClassList;
    using base_interface = IUnknown;
    virtual HRESULT GetCount(LONG* count) = 0;
    // E_INVALIDARG outside the list.
    virtual HRESULT GetItem(LONG index, IColorizerClass** item) = 0;

  protected:
    ~IColorizerClassList() = default;
};

// Rounding kinds of ILabelNumberFormat::PutSettingA.
enum LabelRounding : LONG {
    RoundSignificantDigits = 0,
    RoundDecimalPlaces = 1,
};

struct ILabelNumberFormat : IUnknown {
    static constexpr const IID& iid = IID_ILabelNumberFormat;
    using base_interface = IUnknown;
    // VARIANT_TRUE: the labels are the user's own and a refresh leaves them as they are.
    virtual HRESULT GetLabelFlag(VARIANT_BOOL* flag) = 0;
    virtual HRESULT PutLabelFlag(VARIANT_BOOL flag) = 0;
    // Rounding kind (LabelRounding); E_INVALIDARG for another number.
    virtual HRESULT PutSettingA(LONG rounding) = 0;
    virtual HRESULT GetSettingA(LONG* rounding) = 0;
    // Digits of the rounding, 0 to 15; 0 stands for 6 significant digits or no decimal places.
    virtual HRESULT PutSettingB(LONG digits) = 0;
    virtual HRESULT GetSettingB(LONG* digits) = 0;
    // The text of a value under these settings.
    virtual HRESULT FormatValue(double value, BSTR* text) = 0;

  protected:
    ~ILabelNumberFormat() = default;
};

struct IClassifiedColorizer : IUnknown {
    static constexpr const IID& iid = IID_IClassifiedColorizer;
    using base_interface = IUnknown;
    // The classes, their values ascending.
    virtual HRESULT GetClasses(IColorizerClassList** classes) = 0;
    // S_FALSE and null when the colorizer has no number format of its own.
    virtual HRESULT GetNumberFormat(ILabelNumberFormat** format) = 0;
    virtual HRESULT PutNumberFormat(ILabelNumberFormat* format) = 0;
    // The band shown (0-based); E_INVALIDARG when negative.
    virtual HRESULT PutBand(LONG band) = 0;
    virtual HRESULT GetBand(LONG* band) = 0;

  protected:
    ~IClassifiedColorizer() = default;
};
