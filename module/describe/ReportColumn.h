#pragma once
// One column of a report table: a header, an alignment and its cells from top to bottom.

#include <string>
#include <vector>

#include "module/describe/ColumnAlignment.h"

struct ReportColumn {
    std::u16string header;
    ColumnAlignment alignment = ColumnAlignment::Left;
    std::vector<std::u16string> cells;
};
