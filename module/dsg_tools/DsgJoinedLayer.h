#pragma once
// The joined layer of the time-series and profiles tools: a layer of the new feature class joined to the new
// table on "InstanceID" by the host tool "AddJoin", packed into the join-layer parameter. The outputs stay
// whatever the join gives; a join that fails, or one asked for without a table, is said in a warning naming
// what failed.

#include "platform/gp/IArray.h"

namespace features {
class FeatureClass;
}
class GPNetCDFDSGToFeatureClassBase;

void MakeJoinedLayer(GPNetCDFDSGToFeatureClassBase& tool, IArray* values, LONG joinIndex,
                     const features::FeatureClass& featureClass, const features::FeatureClass* table);
