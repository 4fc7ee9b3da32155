#pragma once
// What the data connection of a feature layer or table view keeps of its NetCDF definition, in the form the
// map document writes and reads: the workspace path, the dataset name, the variables, x, y, z and m (empty
// for a table view), the row dimensions and the position held on every other dimension.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/carto/RasterConnectionRecord.h"

struct TableConnectionRecord {
    std::u16string workspaceFactory = u"NetCDF";
    std::u16string workspace;
    std::u16string dataset;
    bool features = true;  // a feature class (x and y given); false: a table
    std::vector<std::u16string> variables;
    std::u16string x, y, z, m;
    std::vector<std::u16string> rowDimensions;
    std::vector<RasterConnectionRecord::FixedDimension> dimensions;

    nlohmann::json ToJson() const;
    // Nothing, with the reason in *error, when a member is missing or of the wrong type.
    static std::optional<TableConnectionRecord> FromJson(const nlohmann::json& json, std::string* error);
};
