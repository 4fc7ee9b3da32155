#pragma once
// The fixed positions a layer definition carries (its IDimensionValueSetter): dimension names, the values
// given and the indexes, side by side. The datasets made from the definitions read them through here.

#include <string>
#include <vector>

#include "platform/com/IUnknown.h"
#include "platform/runtime/Variant.h"

struct DefinitionPositions {
    std::vector<std::string> names;
    std::vector<Variant> values;
    std::vector<LONG> indexes;  // -1 for a position known only by its value

    // Empty for an object without a dimension setter; NcError when the setter's lists do not fit together.
    static DefinitionPositions Of(IUnknown* definition);
};
