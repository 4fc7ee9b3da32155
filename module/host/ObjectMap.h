#pragma once
// The object map: the thirteen tool classes in their fixed order (the order of registration and of insertion
// into the lookup), each with its class factory, and a terminating record of zeros.

#include "module/host/ObjectMapEntry.h"

namespace vorn {

inline constexpr int ObjectMapSize = 14;
extern ObjectMapEntry ObjectMap[ObjectMapSize];

// Fills the map, one new class factory per entry. When an allocation fails, the entries built so far are
// released in reverse order and false is returned; the map is then empty.
bool FillObjectMap();
// Releases every entry, from the terminator back to the first.
void ReleaseObjectMap();

}  // namespace vorn
