#pragma once
// A 5 by 7 pixel font of the characters a legend's labels hold (digits, letters, which are drawn as
// capitals, blanks and the signs of numbers, ranges and "≤"), for drawing labels into a picture without a
// font library. A character it lacks is drawn as a hollow box.

#include <array>
#include <cstdint>

namespace BitmapFont {
inline constexpr int kWidth = 5;
inline constexpr int kHeight = 7;
// Glyph rows from the top; bit 4 is the leftmost pixel.
std::array<std::uint8_t, kHeight> Glyph(char16_t c);
}  // namespace BitmapFont
