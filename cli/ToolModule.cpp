#include "cli/ToolModule.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace ncgp {

namespace {

template <class Fn>
bool Resolve(void* handle, const char* name, Fn* fn, std::string* error) {
    *fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (*fn == nullptr) *error = std::string("the module has no entry point ") + name;
    return *fn != nullptr;
}

}  // namespace

bool ToolModule::Load(const std::string& path, std::string* error) {
    std::unique_ptr<char, decltype(&std::free)> full(realpath(path.c_str(), nullptr), &std::free);
    if (!full) {
        *error = "cannot find the tool module " + path;
        return false;
    }
    void* handle = dlopen(full.get(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        *error =
            "cannot load the tool module " + path + ": " + (reason != nullptr ? reason : "unknown reason");
        return false;
    }
    path_ = full.get();
    return Resolve(handle, "DllGetClassObject", &getClassObject_, error) &&
           Resolve(handle, "DllCanUnloadNow", &canUnloadNow_, error) &&
           Resolve(handle, "vornDllRegisterServer", &registerServer_, error) &&
           Resolve(handle, "vornDllUnregisterServer", &unregisterServer_, error);
}

HRESULT ToolModule::GetClassObject(REFCLSID clsid, REFIID riid, void** object) const {
    return getClassObject_(clsid, riid, object);
}

HRESULT ToolModule::CanUnloadNow() const {
    return canUnloadNow_();
}

HRESULT ToolModule::RegisterServer() const {
    return registerServer_();
}

HRESULT ToolModule::UnregisterServer() const {
    return unregisterServer_();
}

std::string ToolModule::DefaultPath() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "libncgp_tools.so";
    return (exe.parent_path().parent_path() / "lib" / "libncgp_tools.so").string();
}

}  // namespace ncgp
