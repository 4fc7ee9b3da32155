#pragma once
// Quantile (CLSID_QuantileClassifier): classes holding about as many values each. Break i of n classes is
// the smallest value at or below which at least i/n of the values lie; breaks that repeat (many equal
// values) are made once, giving fewer classes.

#include "platform/carto/ClassifierObject.h"

class QuantileClassifier final : public ClassifierObject<QuantileClassifier> {
  public:
    std::vector<double> ComputeBreaks(const ClassifierHistogram& histogram, LONG classes) const;
};
