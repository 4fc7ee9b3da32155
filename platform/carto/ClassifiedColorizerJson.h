#pragma once
// A raster layer's classified colorizer as the map document keeps it, and back:
//   {"type": "classified", "band": 0,
//    "numberFormat": {"userLabels": false, "rounding": "significant digits", "digits": 0},
//    "classes": [{"value": 10, "label": "≤10", "rgb": [255, 0, 0]}, ...]}
// Roundings: "significant digits", "decimal places". "numberFormat" may be left out (no number format of its
// own), and so may "band" (0) and a class's "label" (empty).

#include <nlohmann/json.hpp>
#include <string>

#include "platform/carto/IClassifiedColorizer.h"
#include "platform/carto/IRasterRenderer.h"
#include "platform/com/ComPtr.h"

namespace ClassifiedColorizerJson {
bool IsClassifiedKind(const nlohmann::json& record);
nlohmann::json Write(IClassifiedColorizer* colorizer);
// E_INVALIDARG with the reason for a record that breaks the rules above: classes whose values do not ascend,
// a class without a value or colour, a colour that is not three numbers of 0 to 255, an unknown rounding or
// digits outside 0 to 15.
HRESULT Read(const nlohmann::json& record, ComPtr<IRasterRendererOut>* renderer, std::string* error);
}  // namespace ClassifiedColorizerJson
