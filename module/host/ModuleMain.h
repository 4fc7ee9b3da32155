#pragma once
// The module's life: its handle and the handle of its localized resource module, kept at load time, and the
// lookup of the object map, built on first use.

#include <string>

#include "module/host/ClsidLookup.h"
#include "module/resources/ModuleStringTable.h"
#include "platform/com/ModuleServices.h"

namespace vorn {

// The module's own handle, kept when the module is loaded.
extern HINSTANCE ModuleHandle;

ClsidLookup& ObjectMapLookup();

// The module's full file path, however long; empty when it cannot be read.
std::u16string ModuleFilePath();

// The entry's factory asked for riid, or CLASS_E_CLASSNOTAVAILABLE when the class is not in the map.
HRESULT GetClassObjectFromMap(REFCLSID clsid, REFIID riid, void** object);

}  // namespace vorn
