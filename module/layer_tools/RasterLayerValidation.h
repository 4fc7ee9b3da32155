#pragma once
// The work of "MakeNetCDFRasterLayer": its validation rules (choice lists and defaults from the file,
// parameter messages) and its execution (the raster layer definition, the dataset, the layer and its
// renderer).

#include "platform/gp/IArray.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/ITrackCancel.h"

HRESULT ValidateRasterLayerParameters(IArray* values, IGPMessages* messages);
HRESULT ExecuteRasterLayer(IArray* values, ITrackCancel* trackCancel, IGPMessages* messages);
