// Self-registration: the keys written for every class (compared with a dump of the registry), their removal,
// and the standard register functions that do nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "module/toolkit/IClassID.h"
#include "module/toolkit/ToolIds.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"
#include "platform/com/Registry.h"
#include "platform/runtime/BString.h"
#include "tests/host/LoadedModule.h"

namespace {

// Opens the key below HKEY_CLASSES_ROOT, creating it if needed, and sets its unnamed value, which
// is where a ProgID key keeps its text. ASSERT_EQ returns from this helper alone on failure; the
// calling test goes on, marked as failed.
void SetDefaultValue(const std::u16string& path, const std::u16string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminating null: "ForeignName" has 11 characters, so
    // (11 + 1) * 2 = 24 bytes.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
}

class RegistrationTest : public ::testing::Test {
  protected:
    // Every test starts from an empty registry of its own.
    void SetUp() override {
        const LoadedModule& loaded = LoadedModule::Get();
        // A writable array, because mkdtemp replaces the X's in place with the name it made.
        char folder[] = "/tmp/ncgp-registration-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        // The last argument overwrites the path left by an earlier test, so each test gets its own
        // file.
        setenv("NCGP_REGISTRY", (std::string(folder) + "/registry.json").c_str(), 1);
        module = &loaded;
        // Read after the switch to the new file, so this is the baseline that tests compare later
        // dumps with.
        empty = RegistryText();
    }

    const LoadedModule* module = nullptr;
    std::string empty;
};

TEST_F(RegistrationTest, WritesExactlyTheKeysOfEveryClass) {
    ASSERT_EQ(module->vornDllRegisterServer(), S_OK);
    EXPECT_EQ(RegistryText(), ExpectedRegistration(module->path));
    ASSERT_EQ(module->vornDllRegisterServer(), S_OK);
    EXPECT_EQ(RegistryText(), ExpectedRegistration(module->path)) << "registering twice differs from once";
}

TEST_F(RegistrationTest, TheRegisteredProgIdIsWhatATooReports) {
    ComPtr<IClassFactory> factory;
    // The factory comes straight from the module's entry point, so the tool can be created before
    // any key is registered.
    ASSERT_EQ(module->DllGetClassObject(CLSID_GPSelectByDimension, IID_IClassFactory, factory.PutVoid()),
              S_OK);
    ComPtr<IUnknown> tool;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, tool.PutVoid()), S_OK);
    ComPtr<IClassID> classId = ComPtr<IClassID>::QueryFrom(tool);
    ASSERT_TRUE(classId);
    BString progId;
    // The same object is asked before and after registration, so the answer has to follow the
    // registry's present state.
    EXPECT_EQ(classId->GetProgID(&progId), REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(progId.IsEmpty());
    ASSERT_EQ(module->vornDllRegisterServer(), S_OK);
    ASSERT_EQ(classId->GetProgID(&progId), S_OK);
    EXPECT_EQ(progId.View(), u"vornGeoprocessing.GPSelectByDimension.1");
    EXPECT_EQ(classId->GetProgID(nullptr), E_POINTER);
}

TEST_F(RegistrationTest, UnregistrationRemovesTheKeysAndIsHarmlessTwice) {
    EXPECT_EQ(module->vornDllUnregisterServer(), S_OK) << "never registered";
    EXPECT_EQ(RegistryText(), empty);
    ASSERT_EQ(module->vornDllRegisterServer(), S_OK);
    ASSERT_EQ(module->vornDllUnregisterServer(), S_OK);
    const std::string afterwards = RegistryText();
    // The dump is searched for leftover names rather than compared with the baseline; the second
    // unregistration must then change nothing further.
    EXPECT_EQ(afterwards.find("vornGeoprocessing"), std::string::npos) << afterwards;
    EXPECT_EQ(afterwards.find("{5B0C3"), std::string::npos) << afterwards;
    EXPECT_EQ(module->vornDllUnregisterServer(), S_OK);
    EXPECT_EQ(RegistryText(), afterwards);
}

TEST_F(RegistrationTest, AForeignProgIdWithoutADotIsLeftInPlace) {
    ASSERT_EQ(module->vornDllRegisterServer(), S_OK);
    const std::u16string classKey = u"CLSID\\" + BString::FromUtf8(GuidToString(CLSID_GPTableToNetCDF)).Str();
    // Only this class gets a ProgID without a dot. Unregistering still succeeds and still removes
    // the keys of GPSelectByDimension.
    SetDefaultValue(classKey + u"\\ProgID", u"ForeignName");
    ASSERT_EQ(module->vornDllUnregisterServer(), S_OK);
    const std::string afterwards = RegistryText();
    EXPECT_NE(afterwards.find("ForeignName"), std::string::npos);
    // The newline ends the key name in the dump, so this finds the key without a version and not
    // one ending in ".1".
    EXPECT_NE(afterwards.find("vornGeoprocessing.GPTableToNetCDF\n"), std::string::npos);
    EXPECT_EQ(afterwards.find("vornGeoprocessing.GPSelectByDimension"), std::string::npos);
}

TEST_F(RegistrationTest, TheStandardRegisterFunctionsTouchNothing) {
    EXPECT_EQ(module->DllRegisterServer(), S_OK);
    EXPECT_EQ(module->DllUnregisterServer(), S_OK);
    EXPECT_EQ(RegistryText(), empty);
}

}  // namespace
