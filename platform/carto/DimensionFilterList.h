/*
 * Keeps an ordered, growing list of references to filters, shared with whoever added them or
 * fetches them by index.
 */
#pragma once
// The dimension filters of a layer (CLSID_DimensionFilterList).

#include <vector>

#include "platform/carto/IDimensionFilter.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class DimensionFilterList final : public ComObject<DimensionFilterList, IDimensionFilterList> {
  public:
    HRESULT Add(IDimensionFilter* filter) override;
    HRESULT GetCount(LONG* count) override;
    HRESULT GetItem(LONG index, IDimensionFilter** filter) override;

  private:
    std::vector<ComPtr<IDimensionFilter>> filters_;
};
