#pragma once
// How the cells of a report column line up.

#include <cstdint>

enum class ColumnAlignment : std::uint8_t { Left = 0, Center = 1, Right = 2 };
