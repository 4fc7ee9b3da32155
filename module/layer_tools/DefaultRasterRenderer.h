#pragma once
// The renderer a new raster layer gets: a stretch renderer over the layer's raster with the colour ramp named
// by module string 2071.

#include "platform/carto/IRasterRenderer.h"
#include "platform/gp/IRasterDataset.h"

// E_FAIL (and the slot untouched) for a null raster or a renderer that cannot be made; otherwise S_OK with
// the renderer in the slot.
HRESULT CreateDefaultRasterRenderer(IRaster* raster, IRasterRendererOut** renderer);
