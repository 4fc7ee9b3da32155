#pragma once
// The histogram of a field's values (CLSID_HistogramObject): fed a block at a time, it keeps the values and
// sorts them once when read, so that a million rows cost one sort.

#include <vector>

#include "platform/carto/IHistogram.h"
#include "platform/com/ComObject.h"

class HistogramObject final
    : public ComObject<HistogramObject, IHistogramValues, IHistogramObject, IHistogramStatistics> {
  public:
    HRESULT AddValues(const double* values, LONG count) override;
    HRESULT Clear() override;
    HRESULT GetHistogram(VARIANT* values, VARIANT* frequencies, VARIANT* nulls) override;
    HRESULT GetFirstValue(double* mean) override;
    HRESULT GetSecondValue(double* standardDeviation) override;

  private:
    void Condense();

    std::vector<double> added_;  // values not yet counted into distinct_ and counts_
    std::vector<double> distinct_, counts_;
    double nulls_ = 0;
};
