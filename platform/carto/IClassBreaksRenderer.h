#pragma once
// The class-breaks renderer of feature layers: a numeric field classified by one of the classifiers, each
// class up to its upper bound drawn with its own colour and shown with its label.

#include "platform/carto/ClassificationIds.h"
#include "platform/com/IUnknown.h"

// Classification codes of IClassBreaksRenderer::GetClassificationType.
enum ClassificationType : LONG {
    ClassificationEqualInterval = 0,
    ClassificationDefinedInterval = 1,
    ClassificationQuantile = 2,
    ClassificationNaturalBreaks = 4,
    ClassificationStandardDeviation = 5,
};

struct IClassBreak : IUnknown {
    static constexpr const IID& iid = IID_IClassBreak;
    using base_interface = IUnknown;
    virtual HRESULT GetUpperBound(double* bound) = 0;
    virtual HRESULT PutUpperBound(double bound) = 0;
    virtual HRESULT GetLabel(BSTR* label) = 0;
    virtual HRESULT PutLabel(const OLECHAR* label) = 0;
    // The colour the class's features are drawn with, 0xRRGGBB.
    virtual HRESULT GetSymbol(LONG* rgb) = 0;
    virtual HRESULT PutSymbol(LONG rgb) = 0;

  protected:
    ~IClassBreak() = default;
};

struct IClassBreaksRenderer : IUnknown {
    static constexpr const IID& iid = IID_IClassBreaksRenderer;
    using base_interface = IUnknown;
    virtual HRESULT GetField(BSTR* field) = 0;
    virtual HRESULT PutField(const OLECHAR* field) = 0;
    virtual HRESULT GetClassificationType(LONG* type) = 0;
    // E_INVALIDARG for a code that is no ClassificationType.
    virtual HRESULT PutClassificationType(LONG type) = 0;
    // The lower bound of the first class.
    virtual HRESULT GetMinimum(double* minimum) = 0;
    virtual HRESULT PutMinimum(double minimum) = 0;
    // VARIANT_TRUE: labels show both bounds ("10 - 20"); else the upper bound ("≤20").
    virtual HRESULT GetLabelFlag(VARIANT_BOOL* bothBounds) = 0;
    virtual HRESULT PutLabelFlag(VARIANT_BOOL bothBounds) = 0;
    virtual HRESULT GetClassCount(LONG* count) = 0;
    // E_INVALIDARG outside [0, count).
    virtual HRESULT GetClass(LONG index, IClassBreak** item) = 0;
    // Replaces the classes with those of the array (objects answering IClassBreak, in ascending order of
    // their upper bounds, none twice); E_INVALIDARG, the classes unchanged, otherwise.
    virtual HRESULT PutClasses(IUnknown* const* classes, LONG count) = 0;
    // A text of several lines describing the renderer, for printing.
    virtual HRESULT Describe(BSTR* text) = 0;

  protected:
    ~IClassBreaksRenderer() = default;
};
