#pragma once
// A picture of interleaved RGBA pixels written as a PNG file through GDAL's PNG driver: to a new file beside
// the target, renamed over it once whole, so that a failed write leaves no half-written picture and an
// existing file as it was.

#include <cstdint>
#include <string>
#include <vector>

namespace features {

// False with the reason in *error. `rgba` holds width * height * 4 bytes, row by row from the top.
bool WritePngPicture(const std::vector<std::uint8_t>& rgba, int width, int height, const std::string& path,
                     std::string* error);

}  // namespace features
