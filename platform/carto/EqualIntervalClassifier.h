#pragma once
// Equal interval (CLSID_EqualIntervalClassifier): the range of the values cut into classes of one width.

#include "platform/carto/ClassifierObject.h"

class EqualIntervalClassifier final : public ClassifierObject<EqualIntervalClassifier> {
  public:
    std::vector<double> ComputeBreaks(const ClassifierHistogram& histogram, LONG classes) const;
};
