#pragma once
// What `ncgp show NAME` prints of a feature layer or table view: its data connection, its fields with their
// types, its row count and its first rows as a plain table (the point of each feature in its Shape column).

#include <nlohmann/json.hpp>
#include <string>

#include "platform/com/IUnknown.h"

namespace TableLayerShow {
// The text for the layer and its record (as TableLayerJson writes it). The data are opened from the data
// connection; a failure, with the reason in *error, when they cannot be.
HRESULT Describe(IUnknown* layer, const nlohmann::json& record, long rows, std::string* text,
                 std::string* error);
}  // namespace TableLayerShow
