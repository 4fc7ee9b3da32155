#pragma once
// An identifier object: a GUID, a sub-type and the name of the record it was set from.

#include <string>

#include "platform/com/ComObject.h"
#include "platform/gp/IClone.h"
#include "platform/gp/IUID.h"

class UIDObject final : public ComObject<UIDObject, IUID, IUIDSetter, IClone> {
  public:
    // IUID
    HRESULT GetValue(GUID* value) override;
    HRESULT GetSubType(LONG* subType) override;
    HRESULT GetText(BSTR* text) override;
    // IUIDSetter
    HRESULT SetValue(REFGUID value, LONG subType) override;
    HRESULT SetFromRecord(const UIDRecord* record, LONG subType) override;
    HRESULT GetName(BSTR* name) override;
    // IClone
    HRESULT Clone(IClone** copy) override;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) override;

  private:
    GUID value_ = GUID_NULL;
    LONG subType_ = 0;
    std::u16string name_;
};
