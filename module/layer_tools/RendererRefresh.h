#pragma once
// The renderer of a layer brought up to date when the layer's data connection has been replaced by one to
// another slice: in place, without replacing the renderer object.

#include "platform/carto/ICartoDataConnection.h"
#include "platform/carto/ILayer.h"
#include "platform/gp/ITrackCancel.h"

// A raster layer's renderer is bound to the connection's raster (its statistics computed anew from the new
// slice), and its labels are rewritten from its values: the first and last label of a stretch renderer
// ("Low : %s", "High : %s"), or every class of a classified colorizer ("≤" and the class's value), in the
// colorizer's number format reset to 6 significant digits. Labels that the number format marks as the user's
// own stay as they are. The raster stays as it was when the connection's raster cannot be had.
// E_ABORT when the run is cancelled while the statistics are computed; S_OK otherwise.
HRESULT RefreshRasterColorizerLabels(ICartoDataConnection* connection,
                                     IRasterLayerDefinitionCarto* definition, ITrackCancel* trackCancel);
