#pragma once
// Georeferencing of a grid from its x and y coordinate values: the affine transform of a north-up raster
// whose row 0 is the north edge, and whether the file's rows must be flipped to get there.
//
// Cell registration says where in its cell a coordinate lies: 0 CENTER, 1 LOWER_LEFT, 2 UPPER_LEFT. The cell
// size is the mean spacing of the coordinates (1 for a single value); coordinates without a coordinate
// variable are the indexes.

#include "platform/netcdf/DimensionValues.h"

struct GridGeometry {
    enum Registration { Center = 0, LowerLeft = 1, UpperLeft = 2 };

    double transform[6] = {0, 1, 0, 0, 0, -1};
    // True when y index 0 of the file is the south edge (y increases with the index).
    bool flipRows = false;

    // `yRunsNorth` decides the order when y has fewer than two values.
    static GridGeometry Build(const DimensionValues& x, const DimensionValues& y, Registration registration,
                              bool yRunsNorth);
    // True when the values increase with the index (two or more values), else `fallback`.
    static bool Increasing(const DimensionValues& values, bool fallback);
};
