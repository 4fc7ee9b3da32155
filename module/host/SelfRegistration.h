#pragma once
// Writes and removes the registry keys of the object map's classes (class identifier, in-process server path,
// threading model, ProgIDs, type library, component categories).

#include "platform/com/Types.h"

namespace vorn {

HRESULT RegisterObjectMap();
HRESULT UnregisterObjectMap();

}  // namespace vorn
