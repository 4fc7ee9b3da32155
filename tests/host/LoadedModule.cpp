/*
 * Loads the tool module once per process and hands its entry points to the tests as typed function
 * pointers. The registry variable is set first, then the module is opened, the symbols are
 * resolved and the real path is stored. The registration helpers give the two texts a test
 * compares: the registry as it is, and the data file with the module path filled in. A failure
 * while loading is thrown as an exception.
 */
#include "tests/host/LoadedModule.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/com/Registry.h"

namespace {

template <class Fn>
Fn Resolve(void* handle, const char* name) {
    // Fn must match the exported function's real signature, as dlsym returns an untyped address
    // and the cast checks nothing.
    auto fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (fn == nullptr) throw std::runtime_error(std::string("missing entry point ") + name);
    return fn;
}

void UseTemporaryRegistry() {
    char folder[] = "/tmp/ncgp-host-test-XXXXXX";
    if (mkdtemp(folder) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    setenv("NCGP_REGISTRY", (std::string(folder) + "/registry.json").c_str(), 1);
}

LoadedModule Load() {
    // Runs before dlopen, so no code in the module can see an inherited registry setting.
    UseTemporaryRegistry();
    void* handle = dlopen(NCGP_TOOLS_MODULE, RTLD_NOW | RTLD_LOCAL);
    // The handle is not closed later, which keeps the resolved pointers valid until the process
    // ends.
    if (handle == nullptr) throw std::runtime_error(dlerror());
    LoadedModule module;
    module.DllGetClassObject = Resolve<LoadedModule::GetClassObjectFn>(handle, "DllGetClassObject");
    module.DllCanUnloadNow = Resolve<LoadedModule::ServerFn>(handle, "DllCanUnloadNow");
    module.vornDllRegisterServer = Resolve<LoadedModule::ServerFn>(handle, "vornDllRegisterServer");
    module.vornDllUnregisterServer = Resolve<LoadedModule::ServerFn>(handle, "vornDllUnregisterServer");
    module.DllRegisterServer = Resolve<LoadedModule::ServerFn>(handle, "DllRegisterServer");
    module.DllUnregisterServer = Resolve<LoadedModule::ServerFn>(handle, "DllUnregisterServer");
    char* full = realpath(NCGP_TOOLS_MODULE, nullptr);
    module.path = full != nullptr ? full : "";
    std::free(full);
    return module;
}

}  // namespace

const LoadedModule& LoadedModule::Get() {
    // Initialization of a local static is thread-safe. If Load throws, the next call tries again.
    static const LoadedModule module = Load();
    return module;
}

std::string RegistryText() {
    std::string text;
    RegistryDump(HKEY_CLASSES_ROOT, &text);
    return text;
}

std::string ExpectedRegistration(const std::string& modulePath) {
    std::ifstream file(NCGP_HOST_TEST_DATA "/registration.txt");
    std::stringstream text;
    text << file.rdbuf();
    std::string expected = text.str();
    const std::string placeholder = "@MODULE@";
    for (std::size_t at = expected.find(placeholder); at != std::string::npos;
         at = expected.find(placeholder, at)) {
        expected.replace(at, placeholder.size(), modulePath);
        // The search resumes behind the inserted path, so a path that itself contains the
        // placeholder is not expanded again.
        at += modulePath.size();
    }
    return expected;
}
