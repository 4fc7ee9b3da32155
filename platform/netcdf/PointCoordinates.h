#pragma once
// Which variables can give the x, y, z and m of points made from a variable: numeric variables each of whose
// dimensions the variable has (a coordinate variable of one of its dimensions, an auxiliary coordinate along
// them), and which of them are its usual x and y.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/netcdf/NcFile.h"

class PointCoordinates {
  public:
    // The variables (indexes into file.Variables(), in the file's order) that can serve; the variable itself
    // is not among them.
    static std::vector<int> Candidates(const NcFile& file, const NcFile::Variable& var);
    // Why `coordinate` cannot give a coordinate of points made from var; empty when it can.
    static std::string Refusal(const NcFile& file, const NcFile::Variable& var,
                               const NcFile::Variable& coordinate);
    // The usual x and y among the candidates: those the variable's "coordinates" attribute names first, then
    // by "axis", "standard_name", "units" (degrees east and north) and name (lon, longitude, x; lat,
    // latitude, y). Nothing when either is missing.
    static std::optional<std::pair<int, int>> DefaultXY(const NcFile& file, const NcFile::Variable& var);
};
