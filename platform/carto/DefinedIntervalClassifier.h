#pragma once
// Defined interval (CLSID_DefinedIntervalClassifier): breaks at the whole multiples of the interval between
// the smallest and the largest value; the number of classes follows from the interval.

#include "platform/carto/ClassifierObject.h"

class DefinedIntervalClassifier final
    : public ClassifierObject<DefinedIntervalClassifier, IClassifierInterval> {
  public:
    HRESULT GetInterval(double* interval) override;
    HRESULT PutInterval(double interval) override;

    std::vector<double> ComputeBreaks(const ClassifierHistogram& histogram, LONG classes) const;

  private:
    double Interval() const;

    double interval_ = 0;  // 0 while none was put
};
