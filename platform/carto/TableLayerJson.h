#pragma once
// Feature layers and table views as the map document writes them, and back:
//   {"name": ..., "kind": "feature" | "table view", "flag": 0, "dataConnection": {...}, "renderer": {...}}
// with the data connection as TableConnectionRecord writes it, and a feature layer's renderer, when it has
// one, as FeatureRendererJson writes it.

#include <nlohmann/json.hpp>
#include <string>

#include "platform/com/IUnknown.h"

namespace TableLayerJson {
// S_FALSE for an object that is no feature layer or table view; E_INVALIDARG with the reason when its data
// connection cannot be written.
HRESULT Write(IUnknown* layer, nlohmann::json* out, std::string* error);
// True for a record of a kind these layers have.
bool IsTableKind(const nlohmann::json& record);
HRESULT Read(const nlohmann::json& record, IUnknown** layer, std::string* error);
}  // namespace TableLayerJson
