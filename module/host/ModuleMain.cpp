#include "module/host/ModuleMain.h"

#include <algorithm>
#include <vector>

#include "module/host/ObjectMap.h"
#include "module/resources/ModuleStringTable.h"
#include "platform/com/WinError.h"
#include "platform/runtime/StringTableRegistry.h"
#include "platform/runtime/VORNLocale.h"

namespace vorn {

HINSTANCE ModuleHandle = nullptr;

namespace {

constexpr int ProcessAttach = 1;
constexpr int ProcessDetach = 0;

void RegisterStringTable(HMODULE module) {
    std::size_t count = 0;
    const ModuleString* strings = ModuleStringTable(&count);
    StringTableRegistry::Register(module, strings, count);
}

// Stands for the module entry of the platform: runs after the module's statics are built and before they are
// destroyed.
void ModuleEntry(int reason) {
    if (reason == ProcessAttach) {
        ModuleHandle = ModuleFromAddress(reinterpret_cast<const void*>(&ModuleEntry));
        DisableThreadLibraryCalls(ModuleHandle);
        RegisterStringTable(ModuleHandle);
        ResourceModuleHandle = VORNLocale::LoadLocalizedRes(ModuleHandle);
        if (ResourceModuleHandle == nullptr) ResourceModuleHandle = ModuleHandle;
    } else if (reason == ProcessDetach) {
        if (ResourceModuleHandle != ModuleHandle) FreeLibrary(ResourceModuleHandle);
        ResourceModuleHandle = nullptr;
        StringTableRegistry::Unregister(ModuleHandle);
    }
}

ClsidLookup objectMapLookup(ObjectMap);

// Built after the lookup in this file, so destroyed before it.
struct ModuleLifetime {
    ModuleLifetime() {
        FillObjectMap();
        ModuleEntry(ProcessAttach);
    }
    ~ModuleLifetime() {
        ModuleEntry(ProcessDetach);
        ReleaseObjectMap();
    }
    ModuleLifetime(const ModuleLifetime&) = delete;
    ModuleLifetime& operator=(const ModuleLifetime&) = delete;
};

ModuleLifetime moduleLifetime;

}  // namespace

ClsidLookup& ObjectMapLookup() {
    return objectMapLookup;
}

std::u16string ModuleFilePath() {
    std::vector<OLECHAR> buffer(260);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(ModuleHandle, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            // A first buffer too short is not a failure of the caller's operation.
            SetLastError(ERROR_SUCCESS);
            return std::u16string(buffer.data(), length);
        }
        // The path is longer than the buffer: ask again with the size it needs.
        buffer.assign(std::max<std::size_t>(length, buffer.size() * 2), u'\0');
    }
}

HRESULT GetClassObjectFromMap(REFCLSID clsid, REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    const ObjectMapEntry* entry = objectMapLookup.Find(clsid);
    if (entry == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
    return entry->factory->QueryInterface(riid, object);
}

}  // namespace vorn
