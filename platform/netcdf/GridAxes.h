#pragma once
// Which dimensions of a variable can serve as the x and y of a grid, and which are its usual x and y.

#include <string>
#include <vector>

#include "platform/netcdf/NcFile.h"

class GridAxes {
  public:
    enum class Axis { None, X, Y, Z, T };

    // From the coordinate variable's "axis", "standard_name", "units" and "positive" attributes, then its
    // name.
    static Axis Classify(const NcFile& file, int dim);
    // True when the dimension has a numeric, non-time coordinate variable, or none at all (then its indexes
    // serve), and is no string-length dimension.
    static bool CanServeAsXY(const NcFile& file, int dim);
    // Why the dimension's coordinates cannot be a raster's x or y, naming the dimension, its coordinate
    // variable and the offending values: fill values, no number, or uneven steps with the tolerance. Empty
    // when they are evenly spaced (GridGeometry::Regular).
    static std::string IrregularReason(const NcFile& file, int dim);
    // The variable's dimensions that CanServeAsXY, in its order (indexes into file.Dimensions()).
    static std::vector<int> CoordinateDimensions(const NcFile& file, const NcFile::Variable& var);
    // The usual x and y among `candidates` (dimension indexes, in the variable's order): the last dimension
    // classified X and the last classified Y; failing that, the last two candidates as y, x. False when none.
    static bool DefaultXY(const NcFile& file, const std::vector<int>& candidates, int* x, int* y);
};
