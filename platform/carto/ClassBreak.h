/*
 * A plain value holder that a renderer shares by reference, so a change made through one holder is
 * seen by the others.
 */
#pragma once
// One class of a class-breaks renderer (CLSID_ClassBreak).

#include <string>

#include "platform/carto/IClassBreaksRenderer.h"
#include "platform/com/ComObject.h"

class ClassBreak final : public ComObject<ClassBreak, IClassBreak> {
  public:
    HRESULT GetUpperBound(double* bound) override;
    HRESULT PutUpperBound(double bound) override;
    HRESULT GetLabel(BSTR* label) override;
    HRESULT PutLabel(const OLECHAR* label) override;
    HRESULT GetSymbol(LONG* rgb) override;
    HRESULT PutSymbol(LONG rgb) override;

  private:
    double upper_ = 0;
    std::u16string label_;
    // Mid grey, 128 in each channel, until PutSymbol is called.
    LONG rgb_ = 0x808080;
};
