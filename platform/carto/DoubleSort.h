#pragma once
// Sorting of the many finite doubles a histogram is fed: the order of std::sort, with -0 and 0 both given as
// 0, at a fraction of its cost for large counts.

#include <vector>

namespace DoubleSort {
// Ascending. Values must be finite.
void Ascending(std::vector<double>& values);
}  // namespace DoubleSort
