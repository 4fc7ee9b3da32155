/*
 * Holds the renderer's state behind IClassBreaksRenderer: scalar settings with usable defaults and
 * a list of shared class objects. A new renderer describes natural breaks of an unnamed field with
 * no classes.
 */
#pragma once
// The class-breaks renderer of feature layers (CLSID_ClassBreaksRenderer).

#include <string>
#include <vector>

#include "platform/carto/IClassBreaksRenderer.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class ClassBreaksRenderer final : public ComObject<ClassBreaksRenderer, IClassBreaksRenderer> {
  public:
    HRESULT GetField(BSTR* field) override;
    HRESULT PutField(const OLECHAR* field) override;
    HRESULT GetClassificationType(LONG* type) override;
    HRESULT PutClassificationType(LONG type) override;
    HRESULT GetMinimum(double* minimum) override;
    HRESULT PutMinimum(double minimum) override;
    HRESULT GetLabelFlag(VARIANT_BOOL* bothBounds) override;
    HRESULT PutLabelFlag(VARIANT_BOOL bothBounds) override;
    HRESULT GetClassCount(LONG* count) override;
    HRESULT GetClass(LONG index, IClassBreak** item) override;
    HRESULT PutClasses(IUnknown* const* classes, LONG count) override;
    HRESULT Describe(BSTR* text) override;

  private:
    std::u16string field_;
    LONG type_ = ClassificationNaturalBreaks;
    double minimum_ = 0;
    // Kept for callers to read back; Describe does not print it.
    bool bothBounds_ = false;
    // References shared with the caller of PutClasses, in strictly ascending order of their bounds
    // when they were put.
    std::vector<ComPtr<IClassBreak>> classes_;
};
