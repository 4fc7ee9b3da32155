#pragma once
// A layer as the map document writes it, and back:
//   {"name": ..., "kind": "raster", "flag": 0, "dataConnection": {...}, "renderer": {...}}
// The renderer member holds its type, settings, colour ramp (name and stops), statistics and label texts.

#include <nlohmann/json.hpp>
#include <string>

#include "platform/com/IUnknown.h"

namespace LayerJson {
// E_INVALIDARG (with the reason) for an object that is not a layer of this library or whose data connection
// cannot be written.
HRESULT Write(IUnknown* layer, nlohmann::json* out, std::string* error);
// A new layer from its record; its dataset opens when first asked. E_INVALIDARG with the reason for a record
// that is not a layer.
HRESULT Read(const nlohmann::json& record, IUnknown** layer, std::string* error);
}  // namespace LayerJson
