// The module's exported entry points, the only symbols the module makes visible.

#include "module/host/ModuleMain.h"
#include "module/host/SelfRegistration.h"
#include "module/toolkit/ModuleLockCount.h"

#define NCGP_EXPORT extern "C" __attribute__((visibility("default")))

NCGP_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    return vorn::GetClassObjectFromMap(clsid, riid, object);
}

NCGP_EXPORT HRESULT DllCanUnloadNow() {
    vorn::ObjectMapLookup().EnsureBuilt();
    return vorn::ModuleLockCount::Value() > 0 ? S_FALSE : S_OK;
}

NCGP_EXPORT HRESULT vornDllRegisterServer() {
    return vorn::RegisterObjectMap();
}

NCGP_EXPORT HRESULT vornDllUnregisterServer() {
    return vorn::UnregisterObjectMap();
}

// Registration goes through the two functions above; these two stay for hosts that call them by habit.
NCGP_EXPORT HRESULT DllRegisterServer() {
    return S_OK;
}

NCGP_EXPORT HRESULT DllUnregisterServer() {
    return S_OK;
}
