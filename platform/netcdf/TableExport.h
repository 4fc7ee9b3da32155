#pragma once
// Writes tables and point feature classes as CF-1.8 NetCDF-4 files. Without dimension fields every row is one
// element of dimension "obs": a point feature class becomes a discrete-sampling-geometry file of featureType
// "point" with x, y (and z, m when the input has them) as the coordinates of every variable. With dimension
// fields the variables are laid out over the distinct values of those fields, each a dimension with its
// coordinate variable; two rows with the same values in all of them are refused.

#include <array>
#include <string>
#include <vector>

#include "platform/features/TableInput.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/ITrackCancel.h"
#include "platform/netcdf/RasterExport.h"

struct TableExportRequest {
    std::vector<ExportColumn> variables;
    std::vector<ExportColumn> dimensions;
    bool points = false;
    // x, y, z, m: name (empty: the usual one) and units (empty: those of the spatial reference for x, y).
    std::array<ExportColumn, 4> coordinates;
};

namespace TableExport {

void Write(features::TableInput& table, const TableExportRequest& request, ITrackCancel* trackCancel,
           IGPMessages* messages, const std::string& target);

}  // namespace TableExport
