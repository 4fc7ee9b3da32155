#pragma once
// The object map: the classes of the tool list in its order (the order of registration and of insertion into
// the lookup), each with its class factory, and a terminating record of zeros.

#include "module/host/ObjectMapEntry.h"
#include "module/toolkit/ToolIds.h"

namespace vorn {

inline constexpr int ObjectMapSize = ToolCount + 1;
extern ObjectMapEntry ObjectMap[ObjectMapSize];

// Fills the map, one new class factory per entry. When an allocation fails, the entries built so far are
// released in reverse order and false is returned; the map is then empty.
bool FillObjectMap();
// Releases every entry, from the terminator back to the first.
void ReleaseObjectMap();

}  // namespace vorn
