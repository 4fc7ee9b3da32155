/*
 * Holds one dimension name with a start and an end that are put together, so the range is never
 * seen half changed. A new filter has an empty name and the range 0 to 0.
 */
#pragma once
// The range a layer shows along one dimension (CLSID_DimensionFilter).

#include <string>

#include "platform/carto/IDimensionFilter.h"
#include "platform/com/ComObject.h"

class DimensionFilter final : public ComObject<DimensionFilter, IDimensionFilter> {
  public:
    HRESULT PutDimensionName(const OLECHAR* name) override;
    HRESULT GetDimensionName(BSTR* name) override;
    HRESULT PutRange(double start, double end) override;
    HRESULT GetRange(double* start, double* end) override;

  private:
    std::u16string name_;
    double start_ = 0, end_ = 0;
};
