#pragma once
// The fields every feature of a sampling-geometry writer carries once per feature: "InstanceID" (the
// running number), the identifier variable's field and one field per chosen instance variable, found once
// in the output and set on its buffer for each feature.

#include <string>
#include <vector>

#include "module/dsg_tools/VariableFieldMap.h"
#include "platform/dsg/Feature.h"
#include "platform/features/FeatureBuffer.h"
#include "platform/features/Fields.h"

class DsgWriterFrame;

class DsgInstanceFields {
  public:
    // False when the output lacks one of them.
    bool Find(const features::Fields& fields, const std::string& identifier, const VariableFieldMap& map);
    // The variable names the spatial filter asks for, in the map's order.
    const std::vector<std::string>& Names() const { return names_; }
    // A value the field cannot hold is left null and counted by the frame.
    void Set(features::FeatureBuffer& buffer, const VornDSG::Feature& feature, int32_t runningNumber,
             DsgWriterFrame& frame) const;

  private:
    int instanceId_ = -1;
    int identifier_ = -1;
    std::vector<int> fields_;
    std::vector<std::string> names_;
};
