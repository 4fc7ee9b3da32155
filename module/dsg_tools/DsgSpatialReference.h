#pragma once
// The spatial reference of an entry's data: its horizontal system (geographic WGS 84 when the file names
// none), with a vertical system when the data have z: the one the file names, or EPSG 5829 (height) or 5831
// (depth) in the data's vertical units. Its messages go to the tool's run messages (none during validation,
// and none when quiet: the derived schema's reference, whose entry the writer reports on again).

#include <memory>

#include "platform/com/Types.h"
#include "platform/dsg/DsgEntry.h"
#include "platform/features/SpatialReference.h"

class GPNetCDFDSGToFeatureClassBase;

HRESULT BuildSpatialReference(const GPNetCDFDSGToFeatureClassBase& tool,
                              const std::shared_ptr<VornDSG::DsgEntry>& entry,
                              std::shared_ptr<features::SpatialReference>* reference, bool quiet = false);

// S_FALSE and none when the data need no vertical system.
HRESULT BuildVerticalCoordinateSystem(const GPNetCDFDSGToFeatureClassBase& tool,
                                      const VornDSG::SpaceTime::SpaceTimeReference& spaceTime,
                                      std::shared_ptr<features::VerticalCoordinateSystem>* vertical,
                                      bool quiet = false);
