/*
 * Writes pixels into the picture's RGBA bytes; squares and text end in Put, whose bounds check
 * clips them.
 */
#include "platform/carto/PictureCanvas.h"

#include "platform/carto/BitmapFont.h"

void PictureCanvas::Put(int x, int y, LONG rgb, unsigned char alpha) {
    if (x < 0 || y < 0 || x >= p_->width || y >= p_->height) return;
    // The cast comes first so the product is not computed in int. At width 10, pixel (3, 2) starts
    // at byte 92.
    unsigned char* at = &p_->rgba[(static_cast<std::size_t>(y) * p_->width + x) * 4];
    at[0] = (rgb >> 16) & 0xFF;
    at[1] = (rgb >> 8) & 0xFF;
    at[2] = rgb & 0xFF;
    at[3] = alpha;
}

void PictureCanvas::Square(int left, int top, int side, LONG rgb, unsigned char alpha) {
    for (int dy = 0; dy < side; ++dy)
        for (int dx = 0; dx < side; ++dx) Put(left + dx, top + dy, rgb, alpha);
}

void PictureCanvas::Text(int x, int y, std::u16string_view text) {
    for (char16_t c : text) {
        // Bit 0x10 is the leftmost column: 0x18 fills columns 0 and 1.
        const auto rows = BitmapFont::Glyph(c);
        for (int r = 0; r < BitmapFont::kHeight; ++r)
            for (int col = 0; col < BitmapFont::kWidth; ++col)
                if (rows[r] & (0x10 >> col)) Square(x + col * kTextScale, y + r * kTextScale, kTextScale, 0);
        x += (BitmapFont::kWidth + 1) * kTextScale;
    }
}
