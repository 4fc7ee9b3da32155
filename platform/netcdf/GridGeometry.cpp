#include "platform/netcdf/GridGeometry.h"

#include <cmath>

namespace {
// First and last coordinate and the signed mean step (first to last).
struct AxisSpan {
    double first = 0, last = 0, step = 1;
};

AxisSpan SpanOf(const DimensionValues& values) {
    AxisSpan span;
    const size_t n = values.Size();
    if (n == 0) return span;
    span.first = values.Number(0).value_or(0);
    span.last = values.Number(n - 1).value_or(span.first);
    span.step = n > 1 ? (span.last - span.first) / static_cast<double>(n - 1) : 1.0;
    if (span.step == 0 || !std::isfinite(span.step)) span.step = 1.0;
    return span;
}
}  // namespace

bool GridGeometry::Increasing(const DimensionValues& values, bool fallback) {
    if (values.Size() < 2) return fallback;
    const auto first = values.Number(0), last = values.Number(values.Size() - 1);
    if (!first || !last || *first == *last) return fallback;
    return *last > *first;
}

GridGeometry GridGeometry::Build(const DimensionValues& x, const DimensionValues& y,
                                 Registration registration, bool yRunsNorth) {
    GridGeometry g;
    const AxisSpan xs = SpanOf(x), ys = SpanOf(y);
    const double width = std::fabs(xs.step), height = std::fabs(ys.step);

    // West edge of column 0: a centre lies half a cell east of it, a corner on it. With x decreasing eastward
    // is not a thing: a negative step gives a negative cell width measured from the first column's edge.
    const double westOfFirst = registration == Center ? xs.first - width / 2 : xs.first;
    g.transform[0] = xs.step > 0 ? westOfFirst : westOfFirst + width;
    g.transform[1] = xs.step;
    g.transform[2] = 0;

    // North edge of the northernmost row.
    g.flipRows = Increasing(y, yRunsNorth);
    const double northmost = g.flipRows ? ys.last : ys.first;
    double north = northmost + height / 2;
    if (registration == LowerLeft) north = northmost + height;
    if (registration == UpperLeft) north = northmost;
    g.transform[3] = north;
    g.transform[4] = 0;
    g.transform[5] = -height;
    return g;
}
