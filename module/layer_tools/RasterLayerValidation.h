#pragma once
// The work of "MakeNetCDFRasterLayer": its validation rules (choice lists and defaults from the file,
// parameter messages) and its execution (the raster layer definition, the dataset, the layer and its
// renderer).

#include "platform/gp/IArray.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/ITrackCancel.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/INetCDFWorkspace.h"
#include "platform/runtime/BString.h"

HRESULT ValidateRasterLayerParameters(IArray* values, IGPMessages* messages);
HRESULT ExecuteRasterLayer(IArray* values, ITrackCancel* trackCancel, IGPMessages* messages);

// The end of a raster layer tool's run, once its definition is complete: the workspace creates the dataset
// (told the cancel tracker and the messages), the output value is checked, the layer is made with its
// default renderer, described and registered, and packed into parameter outputIndex.
HRESULT CreateRasterLayerOutput(INetCDFWorkspace* workspace, ILayerDefinition* definition,
                                const BString& layerName, IArray* values, LONG outputIndex,
                                ITrackCancel* trackCancel, IGPMessages* messages);
