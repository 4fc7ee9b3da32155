/*
 * Fills a static array with one record per listed tool class, each owning a newly made class
 * factory, and empties it again when an allocation fails or the module ends.
 */
#include "module/host/ObjectMap.h"

#include <new>

#include "module/host/ClassFactory.h"
#include "module/host/ToolClasses.h"
#include "module/toolkit/ToolIdentity.h"

namespace vorn {

ObjectMapEntry ObjectMap[ObjectMapSize];

namespace {

template <class T>
void FillEntry(int index) {
    const ToolIdentity& identity = ToolIdentityOf<T>::value;
    ObjectMapEntry& entry = ObjectMap[index];
    // The factory is allocated before any field is set, so when new throws, this record is still
    // empty and ReleaseObjectMap finds no factory in it to release.
    entry.factory = new ClassFactory<T>();
    entry.clsid = identity.clsid;
    entry.className = identity.className;
    entry.implementedCategories[0] = identity.category;
    entry.threadingModel = ThreadingModel::Apartment;
}

void FillAll() {
    int index = 0;
#define NCGP_FILL_ENTRY(toolClass, toolName, number, category) FillEntry<toolClass>(index++);
    NCGP_TOOL_LIST(NCGP_FILL_ENTRY)
#undef NCGP_FILL_ENTRY
}

}  // namespace

bool FillObjectMap() {
    try {
        FillAll();
        return true;
    } catch (const std::bad_alloc&) {
        ReleaseObjectMap();
        return false;
    }
}

void ReleaseObjectMap() {
    for (int i = ObjectMapSize - 1; i >= 0; --i) ReleaseObjectMapEntry(ObjectMap[i]);
}

}  // namespace vorn
