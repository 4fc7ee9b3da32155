#pragma once
// A raster layer drawn as the host's map shows it: its slice through its stretch renderer (each cell a
// square of pixels, no-data cells transparent, row 0 at the top), with a legend beside it: the renderer's
// colour ramp from the high label at the top to the low label at the bottom.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/IUnknown.h"

struct LayerPicture {
    int width = 0, height = 0;
    // Row after row, four bytes (red, green, blue, alpha) a pixel.
    std::vector<std::uint8_t> rgba;
    // Where the cells lie: cell (column, row) covers pixels [left + column * cellSize, ...).
    int left = 0, top = 0, cellSize = 1;

    // A failure, with the reason in *error, for a layer that is not a raster layer with a stretch renderer
    // whose statistics are known, or whose data cannot be read.
    static HRESULT Draw(IUnknown* layer, LayerPicture* picture, std::string* error);
};
