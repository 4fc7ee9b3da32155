#pragma once
// Writes and removes the registry keys of the object map's classes (class identifier, in-process server path,
// threading model, ProgIDs, type library, component categories), and the record of the module: the key
// kModuleRecordKey, whose default value is the module's path and whose value kModuleRecordClasses lists the
// class identifiers registered, separated by ';'. A registration is written whole or not at all.

#include "platform/com/Types.h"

namespace vorn {

inline constexpr const OLECHAR* kModuleRecordKey = u"vornGeoprocessingModule";
inline constexpr const OLECHAR* kModuleRecordClasses = u"Classes";

HRESULT RegisterObjectMap();
HRESULT UnregisterObjectMap();

}  // namespace vorn
