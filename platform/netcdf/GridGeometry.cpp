#include "platform/netcdf/GridGeometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace {
// Relative tolerance on each step against the mean step; coordinates stored as 32-bit floats round by a few
// parts in 10^7 of their magnitude, which the second term allows for.
constexpr double kStepTolerance = 1e-3;
constexpr double kMagnitudeTolerance = 1e-6;

bool IsLongitudeUnits(std::string units) {
    std::transform(units.begin(), units.end(), units.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* known : {"degrees_east", "degree_east", "degrees_e", "degree_e", "degreese", "degreee"})
        if (units == known) return true;
    return false;
}

// Each step taken the short way round the circle; a run that crossed the seam and starts east of 180 is
// moved to start west of 0, as -180..180 longitudes would give it.
void UnwrapLongitudes(std::vector<double>& values) {
    bool wrapped = false;
    for (size_t i = 1; i < values.size(); ++i) {
        double step = values[i] - values[i - 1];
        if (std::isfinite(step) && (step > 180 || step <= -180)) {
            // In one step however many turns it spans: a coordinate of 1e30 is a valid number.
            step = std::remainder(step, 360.0);
            if (step <= -180) step += 360;
            wrapped = true;
        }
        values[i] = values[i - 1] + step;
    }
    if (wrapped && !values.empty() && values.front() > 180)
        for (double& v : values) v -= 360;
}

// The index ending the first step that differs from the first one by more than the tolerance; failing that
// (the steps drift), the first that differs from the mean step; 0 when all values are the same.
size_t FirstUnevenStep(const std::vector<double>& numbers, double mean, double tolerance) {
    const double first = numbers[1] - numbers[0];
    for (size_t i = 2; i < numbers.size(); ++i)
        if (std::fabs(numbers[i] - numbers[i - 1] - first) > tolerance) return i;
    for (size_t i = 1; i < numbers.size(); ++i)
        if (std::fabs(numbers[i] - numbers[i - 1] - mean) > tolerance) return i;
    return 0;
}
}  // namespace

GridGeometry::Spacing GridGeometry::SpacingOf(const DimensionValues& values) {
    Spacing spacing;
    const size_t n = values.Size();
    // Indexes are evenly spaced by 1 from 0; a dimension of billions of them is not walked through.
    if (values.GetKind() == DimensionValues::Kind::Index) return spacing;
    std::vector<double> numbers;
    numbers.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const auto number = values.Number(i);
        if (!number || !std::isfinite(*number)) {
            spacing.regular = false;
            spacing.at = i;
            return spacing;
        }
        numbers.push_back(*number);
    }
    if (n == 0) return spacing;
    if (IsLongitudeUnits(values.Units())) UnwrapLongitudes(numbers);
    spacing.first = numbers.front();
    // A single value says nothing about the cell size: such an axis is one cell of size 1.
    if (n == 1) return spacing;
    spacing.step = (numbers.back() - numbers.front()) / static_cast<double>(n - 1);
    const double magnitude = std::max(std::fabs(numbers.front()), std::fabs(numbers.back()));
    spacing.tolerance = kStepTolerance * std::fabs(spacing.step) + kMagnitudeTolerance * magnitude;
    spacing.regular = spacing.step != 0 && std::isfinite(spacing.step);
    for (size_t i = 1; spacing.regular && i < n; ++i)
        spacing.regular = std::fabs(numbers[i] - numbers[i - 1] - spacing.step) <= spacing.tolerance;
    if (!spacing.regular) {
        spacing.at = FirstUnevenStep(numbers, spacing.step, spacing.tolerance);
        spacing.firstStep = numbers[1] - numbers[0];
        if (spacing.at > 0) spacing.unevenStep = numbers[spacing.at] - numbers[spacing.at - 1];
    }
    if (spacing.step == 0 || !std::isfinite(spacing.step)) spacing.step = 1.0;
    return spacing;
}

bool GridGeometry::Increasing(const DimensionValues& values, bool fallback) {
    if (values.Size() < 2) return fallback;
    const auto first = values.Number(0), last = values.Number(values.Size() - 1);
    if (!first || !last || *first == *last) return fallback;
    return *last > *first;
}

GridGeometry GridGeometry::Build(const DimensionValues& x, const DimensionValues& y,
                                 Registration registration, bool yRunsNorth) {
    GridGeometry g;
    const Spacing xs = SpacingOf(x), ys = SpacingOf(y);
    const double width = std::fabs(xs.step), height = std::fabs(ys.step);

    // West edge of column 0: a centre lies half a cell east of it, a corner on it. A negative step gives a
    // negative cell width measured from the first column's edge.
    const double westOfFirst = registration == Center ? xs.first - width / 2 : xs.first;
    g.transform[0] = xs.step > 0 ? westOfFirst : westOfFirst + width;
    g.transform[1] = xs.step;
    g.transform[2] = 0;

    // North edge of the northernmost row.
    g.flipRows = Increasing(y, yRunsNorth);
    const double last = ys.first + ys.step * static_cast<double>(y.Size() > 0 ? y.Size() - 1 : 0);
    const double northmost = g.flipRows ? last : ys.first;
    double north = northmost + height / 2;
    if (registration == LowerLeft) north = northmost + height;
    if (registration == UpperLeft) north = northmost;
    g.transform[3] = north;
    g.transform[4] = 0;
    g.transform[5] = -height;
    return g;
}
