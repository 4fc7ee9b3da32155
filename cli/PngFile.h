#pragma once
// A picture written as a PNG file through GDAL's PNG driver: to a new file beside the target, renamed over it
// once whole, so that a failed write leaves no half-written picture and an existing file as it was.

#include <string>

struct LayerPicture;

namespace ncgp {

// False with the reason in *error.
bool WritePng(const LayerPicture& picture, const std::string& path, std::string* error);

}  // namespace ncgp
