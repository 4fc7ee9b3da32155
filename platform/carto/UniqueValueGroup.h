/*
 * Declares the group that sits between a renderer and its classes. UniqueValueRenderer::Describe
 * walks it through GetCount and GetItem.
 */
#pragma once
// A group of a unique-value renderer's classes (CLSID_UniqueValueGroup).

#include <string>
#include <vector>

#include "platform/carto/IUniqueValueRenderer.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class UniqueValueGroup final : public ComObject<UniqueValueGroup, IUniqueValueGroup> {
  public:
    HRESULT GetHeading(BSTR* heading) override;
    HRESULT PutHeading(const OLECHAR* heading) override;
    HRESULT GetCount(LONG* count) override;
    HRESULT GetItem(LONG index, IUniqueValueClass** item) override;
    HRESULT InsertItem(LONG index, IUniqueValueClass* item) override;
    HRESULT Clear() override;

  private:
    std::u16string heading_;
    // The order is the one InsertItem gave, and InsertItem lets in neither null nor the same
    // object twice.
    std::vector<ComPtr<IUniqueValueClass>> classes_;
};
