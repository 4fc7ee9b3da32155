#pragma once
// A layer drawn as the host's map shows it, with a legend beside it. A raster layer: its slice through its
// stretch renderer (each cell a square of pixels, no-data cells transparent, row 0 at the top), the legend
// its colour ramp from the high label at the top to the low label at the bottom; through a classified
// colorizer, each cell in the colour of the first class whose value it does not exceed (cells above the last
// class transparent), the legend a coloured square and the label of each class. A feature layer: its points
// (north up, the extent of the points over 480 pixels along its longer side, 12 pixels from the top left
// corner) in the colours of its class-breaks or unique-value renderer, points of no class left out, the
// legend a coloured square and the label of each class.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/IUnknown.h"

struct IRasterLayerCarto;
struct IClassifiedColorizer;

struct LayerPicture {
    int width = 0, height = 0;
    // Row after row, four bytes (red, green, blue, alpha) a pixel.
    std::vector<std::uint8_t> rgba;
    // Where the cells lie: cell (column, row) covers pixels [left + column * cellSize, ...).
    int left = 0, top = 0, cellSize = 1;

    // A failure, with the reason in *error, for a layer that is neither a raster layer with a stretch
    // renderer whose statistics are known nor a feature layer with a renderer, or whose data cannot be read.
    static HRESULT Draw(IUnknown* layer, LayerPicture* picture, std::string* error);
    // The point where a feature at (x, y) is drawn; false for a point off the picture.
    bool PointPixel(double x, double y, int* column, int* row) const;

  private:
    static HRESULT DrawFeatures(IUnknown* layer, LayerPicture* picture, std::string* error);
    static HRESULT DrawClasses(IRasterLayerCarto* layer, IClassifiedColorizer* colorizer,
                               LayerPicture* picture, std::string* error);

  public:
    // Of a feature picture: the extent its points are drawn over, and the pixels per unit.
    double west = 0, north = 0, scale = 1;
};
