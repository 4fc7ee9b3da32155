#pragma once
// One column of a report table: a header and how its cells line up.

#include <string>

#include "module/describe/ColumnAlignment.h"

struct ReportColumn {
    std::u16string header;
    ColumnAlignment alignment = ColumnAlignment::Left;
};
