#pragma once
// The work of "SelectByDimension": its validation (the layer's selectable dimensions, each row tested and
// given its candidates) and its execution (the rows applied to the layer's NetCDF definition, a new dataset,
// the layer's data connection replaced and its renderer refreshed).

#include "platform/gp/IArray.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/ITrackCancel.h"

HRESULT ValidateSelectByDimension(IArray* values, IGPMessages* messages);
HRESULT ExecuteSelectByDimension(IArray* values, ITrackCancel* trackCancel, IGPMessages* messages);
