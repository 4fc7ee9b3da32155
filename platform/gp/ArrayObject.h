/*
 * Declares the list class behind IArray, whose methods share one vector and work with zero-based
 * indexes.
 */
#pragma once
// An ordered list of component objects.

#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IArray.h"

class ArrayObject final : public ComObject<ArrayObject, IArray> {
  public:
    HRESULT GetCount(LONG* count) override;
    HRESULT GetElement(LONG index, IUnknown** element) override;
    HRESULT Add(IUnknown* element) override;
    HRESULT Insert(LONG index, IUnknown* element) override;
    HRESULT Replace(LONG index, IUnknown* element) override;
    HRESULT Remove(LONG index) override;
    HRESULT RemoveAll() override;

  private:
    // The size is cast to LONG so that the comparison is signed; on an empty list no index passes.
    bool InRange(LONG index) const { return index >= 0 && index < static_cast<LONG>(elements_.size()); }
    std::vector<ComPtr<IUnknown>> elements_;
};
