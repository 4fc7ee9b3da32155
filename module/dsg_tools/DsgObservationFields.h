#pragma once
// The fields of the chosen observation variables, found once in the output that holds them (the table, or
// the feature class of a point schema), and set for observation j of a feature: null where the feature has
// no value of the variable.

#include <string>
#include <vector>

#include "module/dsg_tools/VariableFieldMap.h"
#include "platform/dsg/NcVariant.h"
#include "platform/features/FeatureBuffer.h"
#include "platform/features/Fields.h"

class DsgWriterFrame;

class DsgObservationFields {
  public:
    // False when the output lacks one of them.
    bool Find(const features::Fields& fields, const VariableFieldMap& map);
    const std::vector<std::string>& Names() const { return names_; }
    bool Empty() const { return fields_.empty(); }
    // arrays(k) gives the feature's values of the k-th variable.
    template <class Arrays>
    void Set(features::FeatureBuffer& buffer, const Arrays& arrays, size_t j, DsgWriterFrame& frame) const {
        for (size_t k = 0; k < fields_.size(); ++k) SetOne(buffer, k, arrays(k), j, frame);
    }

  private:
    void SetOne(features::FeatureBuffer& buffer, size_t k, const VornDSG::NcVariantArray& values, size_t j,
                DsgWriterFrame& frame) const;

    std::vector<int> fields_;
    std::vector<std::string> names_;
};
