/*
 * Declares a class of plain stored properties; the value is kept as text, and no setter checks it
 * against the other properties.
 */
#pragma once
// One class of a unique-value renderer (CLSID_UniqueValueClass).

#include <string>

#include "platform/carto/IUniqueValueRenderer.h"
#include "platform/com/ComObject.h"

class UniqueValueClass final : public ComObject<UniqueValueClass, IUniqueValueClass> {
  public:
    HRESULT GetValue(BSTR* value) override;
    HRESULT PutValue(const OLECHAR* value) override;
    HRESULT GetLabel(BSTR* label) override;
    HRESULT PutLabel(const OLECHAR* label) override;
    HRESULT GetSymbol(LONG* rgb) override;
    HRESULT PutSymbol(LONG rgb) override;

  private:
    std::u16string value_, label_;
    // Mid grey, 0x80 in each of the three bytes, until PutSymbol is called.
    LONG rgb_ = 0x808080;
};
