#pragma once
// The tool module as a host sees it: loaded with dlopen and reached through its entry points only. The
// registry of the test process is a fresh file in a temporary folder.

#include <string>

#include "platform/com/IUnknown.h"

struct LoadedModule {
    using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
    using ServerFn = HRESULT (*)();

    GetClassObjectFn DllGetClassObject = nullptr;
    ServerFn DllCanUnloadNow = nullptr;
    ServerFn vornDllRegisterServer = nullptr;
    ServerFn vornDllUnregisterServer = nullptr;
    ServerFn DllRegisterServer = nullptr;
    ServerFn DllUnregisterServer = nullptr;
    // The module's full path, links resolved.
    std::string path;

    // The module, loaded on first use (NCGP_REGISTRY is pointed at a new temporary file first).
    static const LoadedModule& Get();
};

// The whole registry as text.
std::string RegistryText();
// The registry text that registering the module at modulePath writes into an empty registry.
std::string ExpectedRegistration(const std::string& modulePath);
