#include "module/host/ModuleMain.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

#include "module/host/ObjectMap.h"
#include "platform/runtime/String.h"

namespace vorn {

void* ModuleHandle = nullptr;
void* ResourceModuleHandle = nullptr;

namespace {

constexpr int ProcessAttach = 1;
constexpr int ProcessDetach = 0;

void* LoadLocalizedResources(void* module) {
    (void)module;
    return nullptr;
}

void FreeResourceModule(void* resources) {
    (void)resources;
}

// Stands for the module entry of the platform: runs after the module's statics are built and before they are
// destroyed.
void ModuleEntry(int reason) {
    if (reason == ProcessAttach) {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&ModuleEntry), &info) != 0) ModuleHandle = info.dli_fbase;
        ResourceModuleHandle = LoadLocalizedResources(ModuleHandle);
        if (ResourceModuleHandle == nullptr) ResourceModuleHandle = ModuleHandle;
    } else if (reason == ProcessDetach) {
        if (ResourceModuleHandle != ModuleHandle) FreeResourceModule(ResourceModuleHandle);
        ResourceModuleHandle = nullptr;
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
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleEntry), &info) == 0 || info.dli_fname == nullptr) return {};
    // realpath allocates a buffer as long as the path needs.
    std::unique_ptr<char, decltype(&std::free)> full(realpath(info.dli_fname, nullptr), &std::free);
    if (!full) return {};
    return String(full.get()).Str();
}

HRESULT GetClassObjectFromMap(REFCLSID clsid, REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    const ObjectMapEntry* entry = objectMapLookup.Find(clsid);
    if (entry == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
    return entry->factory->QueryInterface(riid, object);
}

}  // namespace vorn
