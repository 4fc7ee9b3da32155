#pragma once
// The tool module loaded with dlopen and reached only through its entry points.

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

    // Loads the module; false with the reason in `error`.
    bool Load(const std::string& path, std::string* error);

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
    GetClassObjectFn getClassObject_ = nullptr;
    ServerFn canUnloadNow_ = nullptr;
    ServerFn registerServer_ = nullptr;
    ServerFn unregisterServer_ = nullptr;
};

}  // namespace ncgp
