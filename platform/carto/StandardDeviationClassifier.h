#pragma once
// Standard deviation (CLSID_StandardDeviationClassifier): breaks at the mean and at every whole number of
// standard deviations from it that lies between the smallest and the largest value. The mean and the
// standard deviation are the histogram's unless put.

#include <optional>

#include "platform/carto/ClassifierObject.h"

class StandardDeviationClassifier final
    : public ClassifierObject<StandardDeviationClassifier, IClassifierStatistics> {
  public:
    HRESULT PutFirstValue(double mean) override;
    HRESULT PutSecondValue(double standardDeviation) override;

    std::vector<double> ComputeBreaks(const ClassifierHistogram& histogram, LONG classes) const;

  private:
    std::optional<double> mean_, deviation_;
};
