#pragma once
// A feature layer's renderer as the map document keeps it, and back:
//   {"type": "classBreaks", "field": "sst", "classification": "natural breaks", "minimum": 0,
//    "bothBounds": false, "classes": [{"upper": 10, "label": "≤10", "rgb": [255, 0, 0]}, ...]}
//   {"type": "uniqueValues", "field": "kind",
//    "groups": [{"heading": "", "classes": [{"value": "A", "label": "A", "rgb": [0, 0, 255]}, ...]}]}
// Classifications: "equal interval", "defined interval", "quantile", "natural breaks", "standard deviation".

#include <nlohmann/json.hpp>
#include <string>

#include "platform/com/ComPtr.h"

namespace FeatureRendererJson {
// S_FALSE for an object that is neither renderer.
HRESULT Write(IUnknown* renderer, nlohmann::json* out);
// E_INVALIDARG with the reason for a record that is no renderer of these kinds or breaks their rules
// (an unknown classification, classes out of order, a colour that is not three numbers of 0 to 255).
HRESULT Read(const nlohmann::json& record, ComPtr<IUnknown>* renderer, std::string* error);
}  // namespace FeatureRendererJson
