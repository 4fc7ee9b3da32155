#pragma once
// Drawing into a LayerPicture: pixels, filled squares and text in the bitmap font.

#include <string_view>

#include "platform/carto/LayerPicture.h"
#include "platform/com/Types.h"

class PictureCanvas {
  public:
    // The font's pixels are drawn kTextScale by kTextScale.
    static constexpr int kTextScale = 2;
    static constexpr int kTextHeight = 7 * kTextScale;

    explicit PictureCanvas(LayerPicture* picture) : p_(picture) {}

    // Pixels outside the picture are left out.
    void Put(int x, int y, LONG rgb, unsigned char alpha = 255);
    void Square(int left, int top, int side, LONG rgb, unsigned char alpha = 255);
    // Black text with its top left corner at (x, y).
    void Text(int x, int y, std::u16string_view text);

  private:
    LayerPicture* p_;
};
