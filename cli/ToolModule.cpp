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

bool ToolModule::Locate(const std::string& path, std::string* error) {
    std::unique_ptr<char, decltype(&std::free)> full(realpath(path.c_str(), nullptr), &std::free);
    if (!full) {
        *error = "cannot find the tool module " + path;
        return false;
    }
    path_ = full.get();
    return true;
}

bool ToolModule::Load(std::string* error) const {
    if (handle_ == nullptr && loadError_.empty()) {
        // Lazy binding: resolving every function of the module's whole dependency tree up front costs more
        // than a small tool run itself. The module is linked with --no-undefined, so a symbol cannot be
        // missing at call time. NetCDF-C and GDAL are not among its dependencies: the platform loads each on
        // its first call (platform/runtime/LazyBinding.h).
        void* handle = dlopen(path_.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = dlerror();
            loadError_ = "cannot load the tool module " + path_ + ": " +
                         (reason != nullptr ? reason : "unknown reason");
        } else if (Resolve(handle, "DllGetClassObject", &getClassObject_, &loadError_) &&
                   Resolve(handle, "DllCanUnloadNow", &canUnloadNow_, &loadError_) &&
                   Resolve(handle, "vornDllRegisterServer", &registerServer_, &loadError_) &&
                   Resolve(handle, "vornDllUnregisterServer", &unregisterServer_, &loadError_)) {
            handle_ = handle;
        }
    }
    if (handle_ == nullptr) *error = loadError_;
    return handle_ != nullptr;
}

HRESULT ToolModule::GetClassObject(REFCLSID clsid, REFIID riid, void** object) const {
    std::string error;
    if (!Load(&error)) {
        if (object != nullptr) *object = nullptr;
        return E_FAIL;
    }
    return getClassObject_(clsid, riid, object);
}

HRESULT ToolModule::CanUnloadNow() const {
    std::string error;
    return Load(&error) ? canUnloadNow_() : E_FAIL;
}

HRESULT ToolModule::RegisterServer() const {
    std::string error;
    return Load(&error) ? registerServer_() : E_FAIL;
}

HRESULT ToolModule::UnregisterServer() const {
    std::string error;
    return Load(&error) ? unregisterServer_() : E_FAIL;
}

std::string ToolModule::DefaultPath() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "libncgp_tools.so";
    return (exe.parent_path().parent_path() / "lib" / "libncgp_tools.so").string();
}

}  // namespace ncgp
