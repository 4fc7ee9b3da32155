// Self-registration from a copy of the module in a folder whose path is far longer than 260 characters: the
// registry holds the full path. Its own process, so that only the copy is loaded.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/com/IUnknown.h"
#include "tests/host/LoadedModule.h"

namespace {

TEST(LongModulePath, RegistrationWritesTheWholePath) {
    char base[] = "/tmp/ncgp-long-path-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    setenv("NCGP_REGISTRY", (std::string(base) + "/registry.json").c_str(), 1);
    std::filesystem::path folder = base;
    for (char letter : {'a', 'b', 'c'}) folder /= std::string(100, letter);
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "libncgp_tools.so";
    std::filesystem::copy_file(NCGP_TOOLS_MODULE, copy);
    ASSERT_GT(copy.string().size(), 300u);

    void* handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(handle, "vornDllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    EXPECT_EQ(registerServer(), S_OK);
    EXPECT_EQ(RegistryText(), ExpectedRegistration(copy.string()));
    std::filesystem::remove_all(base);
}

}  // namespace
