#pragma once
// The tool module, reached only through its entry points. It is found first and loaded with dlopen when an
// entry point is first called: a command that needs only the registry (`ncgp list` of a registered module)
// never pays for loading the module and the libraries it needs.

#include <string>

#include "platform/com/IUnknown.h"

namespace ncgp {

class ToolModule {
  public:
    ToolModule() = default;
    ToolModule(const ToolModule&) = delete;
    ToolModule& operator=(const ToolModule&) = delete;
    // The module stays loaded: objects of the platform libraries may still refer to its code at exit.
    ~ToolModule() = default;

    // Finds the module file (links resolved); false with the reason in `error`.
    bool Locate(const std::string& path, std::string* error);
    // Loads the located module unless it is loaded already; false with the reason in `error`, and the same
    // answer on every later call.
    bool Load(std::string* error) const;
    bool IsLoaded() const { return handle_ != nullptr; }
    // Why loading failed; empty when it did not (or was not tried).
    const std::string& LoadFailure() const { return loadError_; }

    // Each loads the module first; a module that cannot be loaded answers E_FAIL (Load gives the reason).
    HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object) const;
    HRESULT CanUnloadNow() const;
    HRESULT RegisterServer() const;
    HRESULT UnregisterServer() const;

    // The module's full path, links resolved.
    const std::string& Path() const { return path_; }

    // libncgp_tools.so in the lib folder beside the folder of the running executable.
    static std::string DefaultPath();

  private:
    using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
    using ServerFn = HRESULT (*)();

    std::string path_;
    // Set once by Load.
    mutable void* handle_ = nullptr;
    mutable std::string loadError_;
    mutable GetClassObjectFn getClassObject_ = nullptr;
    mutable ServerFn canUnloadNow_ = nullptr;
    mutable ServerFn registerServer_ = nullptr;
    mutable ServerFn unregisterServer_ = nullptr;
};

}  // namespace ncgp
