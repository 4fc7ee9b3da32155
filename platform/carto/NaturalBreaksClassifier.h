#pragma once
// Natural breaks (Jenks; CLSID_NaturalBreaksClassifier): the classes that make the sum of squared
// deviations from their class means smallest (Fisher's exact optimisation, weighted by the counts). Each
// break is the largest value of its class. Beyond kMostGroups distinct values, runs of neighbouring values
// holding about equal counts are taken as one, so that the work stays bounded; the classes are then optimal
// among those that do not split a run.

#include "platform/carto/ClassifierObject.h"

class NaturalBreaksClassifier final : public ClassifierObject<NaturalBreaksClassifier> {
  public:
    static constexpr std::size_t kMostGroups = 2000;

    std::vector<double> ComputeBreaks(const ClassifierHistogram& histogram, LONG classes) const;
};
