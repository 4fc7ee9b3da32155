// Self-registration compiled with an object map of one class and a module path the test chooses: a path that
// cannot be read fails the registration and leaves the registry as it was.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "module/host/ModuleMain.h"
#include "module/host/ObjectMap.h"
#include "module/host/SelfRegistration.h"
#include "module/toolkit/ToolIds.h"
#include "platform/com/Registry.h"
#include "platform/com/WinError.h"

namespace vorn {

ObjectMapEntry ObjectMap[ObjectMapSize] = {
    {&CLSID_GPSelectByDimension, u"GPSelectByDimension", nullptr, {}, ThreadingModel::Apartment}};

// The module path the registration sees; empty stands for a path that cannot be read.
std::u16string testModulePath;

std::u16string ModuleFilePath() {
    if (testModulePath.empty()) SetLastError(static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    return testModulePath;
}

}  // namespace vorn

namespace {

std::string RegistryText() {
    std::string text;
    RegistryDump(HKEY_CLASSES_ROOT, &text);
    return text;
}

class SelfRegistrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/ncgp-selfreg-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        setenv("NCGP_REGISTRY", (std::string(folder) + "/registry.json").c_str(), 1);
        empty = RegistryText();
    }

    std::string empty;
};

TEST_F(SelfRegistrationTest, APathThatCannotBeReadFailsAndLeavesNothing) {
    vorn::testModulePath.clear();
    EXPECT_TRUE(FAILED(vorn::RegisterObjectMap()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << "the reason is kept";
    EXPECT_EQ(RegistryText(), empty);

    vorn::testModulePath = u"/opt/tools/libncgp_tools.so";
    ASSERT_EQ(vorn::RegisterObjectMap(), S_OK);
    EXPECT_NE(RegistryText().find("@ = \"/opt/tools/libncgp_tools.so\""), std::string::npos)
        << RegistryText();
}

TEST_F(SelfRegistrationTest, AFailedRegistrationLeavesTheRegistryAsItWas) {
    vorn::testModulePath = u"/opt/tools/libncgp_tools.so";
    ASSERT_EQ(vorn::RegisterObjectMap(), S_OK);
    const std::string registered = RegistryText();
    EXPECT_NE(registered.find("vornGeoprocessingModule\n  @ = \"/opt/tools/libncgp_tools.so\""),
              std::string::npos)
        << registered;
    vorn::testModulePath.clear();
    EXPECT_TRUE(FAILED(vorn::RegisterObjectMap()));
    EXPECT_EQ(RegistryText(), registered) << "all or nothing: the earlier registration stays whole";
}

}  // namespace
