/*
 * Empties one map record; nulling the factory after its Release lets a second call skip the
 * Release.
 */
#include "module/host/ObjectMapEntry.h"

namespace vorn {

void ReleaseObjectMapEntry(ObjectMapEntry& entry) {
    if (entry.factory != nullptr) entry.factory->Release();
    entry.clsid = nullptr;
    entry.className = nullptr;
    entry.factory = nullptr;
    for (const CATID*& category : entry.implementedCategories) category = nullptr;
}

}  // namespace vorn
