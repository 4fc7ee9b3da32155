#pragma once
// The renderer a new raster layer gets: a stretch renderer over the layer's raster with the colour ramp of
// the given name (the tool passes kStrSpectrumFullBright).

#include "platform/carto/IRasterRenderer.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/gp/ITrackCancel.h"

// E_FAIL (and the slot untouched) for a null raster or a renderer that cannot be made; otherwise S_OK with
// the renderer in the slot. A ramp name the colour-ramp catalogue does not have (or null) leaves the
// renderer's own ramp. E_ABORT (and the slot untouched) when trackCancel, which may be null, is cancelled
// while the statistics are read.
HRESULT CreateDefaultRasterRenderer(IRaster* raster, const OLECHAR* rampName, IRasterRendererOut** renderer,
                                    ITrackCancel* trackCancel = nullptr);
