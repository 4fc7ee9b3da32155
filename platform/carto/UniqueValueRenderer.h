/*
 * Holds a field name and a list of groups behind the IUniqueValueRenderer interface; ComObject
 * supplies its reference count and QueryInterface.
 */
#pragma once
// The unique-value renderer of feature layers (CLSID_UniqueValueRenderer).

#include <string>
#include <vector>

#include "platform/carto/IUniqueValueRenderer.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class UniqueValueRenderer final : public ComObject<UniqueValueRenderer, IUniqueValueRenderer> {
  public:
    HRESULT GetField(BSTR* field) override;
    HRESULT PutField(const OLECHAR* field) override;
    HRESULT GetGroupCount(LONG* count) override;
    HRESULT GetGroup(LONG index, IUniqueValueGroup** group) override;
    HRESULT AddGroup(IUniqueValueGroup* group) override;
    HRESULT Describe(BSTR* text) override;

  private:
    std::u16string field_;
    // Each element keeps one reference on its group, given back when the element goes or the
    // renderer is destroyed.
    std::vector<ComPtr<IUniqueValueGroup>> groups_;
};
