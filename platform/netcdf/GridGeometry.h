#pragma once
// Georeferencing of a grid from its x and y coordinate values: the affine transform of a north-up raster
// whose row 0 is the north edge, and whether the file's rows must be flipped to get there.
//
// Cell registration says where in its cell a coordinate lies: 0 CENTER, 1 LOWER_LEFT, 2 UPPER_LEFT. The cell
// size is the spacing of the coordinates, which must be even (Regular); coordinates without a coordinate
// variable are the indexes. Longitudes (degrees_east) that cross the 0/360 seam are unwrapped first, so that
// 350, 355, 0, 5 is the even run -10, -5, 0, 5.

#include <cstddef>

#include "platform/netcdf/DimensionValues.h"

struct GridGeometry {
    enum Registration { Center = 0, LowerLeft = 1, UpperLeft = 2 };

    // First coordinate and signed step of an axis, after unwrapping longitudes; `regular` when every step is
    // the mean step within a small tolerance.
    // When not regular, `at` is the first index whose value is no finite number; or else the index that ends
    // the first step (unevenStep, from values[at - 1] to values[at]) differing from firstStep by more than
    // `tolerance`, 0 when every value is the same.
    struct Spacing {
        double first = 0, step = 1;
        bool regular = true;
        size_t at = 0;
        double tolerance = 0, firstStep = 0, unevenStep = 0;
    };

    double transform[6] = {0, 1, 0, 0, 0, -1};
    // True when y index 0 of the file is the south edge (y increases with the index).
    bool flipRows = false;

    // `yRunsNorth` decides the order when y has fewer than two values. Both axes must be Regular.
    static GridGeometry Build(const DimensionValues& x, const DimensionValues& y, Registration registration,
                              bool yRunsNorth);
    static Spacing SpacingOf(const DimensionValues& values);
    // True when the axis can be a raster's x or y: evenly spaced, finite, and not standing still.
    static bool Regular(const DimensionValues& values) { return SpacingOf(values).regular; }
    // True when the values increase with the index (two or more values), else `fallback`.
    static bool Increasing(const DimensionValues& values, bool fallback);
};
