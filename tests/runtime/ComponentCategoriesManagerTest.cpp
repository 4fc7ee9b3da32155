/*
 * Registers a class under component categories through ICatRegister and compares the registry text
 * before and after taking them away again. The test runs against a temporary registry, which has
 * to exist before the manager writes and stay until the last dump, because whole dumps are
 * compared. The steps build on each other: both categories are added, one is removed, then both,
 * then one that is no longer there.
 */
#include <gtest/gtest.h>

#include "platform/com/ComPtr.h"
#include "platform/com/ICatRegister.h"
#include "platform/com/Registry.h"
#include "platform/runtime/ClassTable.h"
#include "tests/com/RegistryTestSupport.h"

namespace {
std::string Dump() {
    std::string text;
    EXPECT_EQ(RegistryDump(HKEY_CLASSES_ROOT, &text), ERROR_SUCCESS);
    return text;
}

TEST(ComponentCategoriesManager, WritesAndRemovesImplementedCategories) {
    TemporaryRegistry reg;
    ComPtr<ICatRegister> manager;
    ASSERT_EQ(AfCreateInstance(CLSID_StdComponentCategoriesMgr, manager.Put()), S_OK);
    const CLSID tool = {0xAAAA0001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    const CATID categories[2] = {{0xCA000001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}},
                                 {0xCA000002, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}}};
    ASSERT_EQ(manager->RegisterClassImplCategories(tool, 2, categories), S_OK);
    const std::string classKey = "HKEY_CLASSES_ROOT\\CLSID\\{AAAA0001-0000-0000-0000-000000000001}";
    EXPECT_EQ(Dump(), "HKEY_CLASSES_ROOT\nHKEY_CLASSES_ROOT\\CLSID\n" + classKey + "\n" + classKey +
                          "\\Implemented Categories\n" + classKey +
                          "\\Implemented Categories\\{CA000001-0000-0000-0000-000000000001}\n" + classKey +
                          "\\Implemented Categories\\{CA000002-0000-0000-0000-000000000002}\n");
    // Removes one of two: the other entry must stay.
    ASSERT_EQ(manager->UnRegisterClassImplCategories(tool, 1, &categories[0]), S_OK);
    EXPECT_EQ(Dump().find("CA000001"), std::string::npos);
    EXPECT_NE(Dump().find("CA000002"), std::string::npos);
    ASSERT_EQ(manager->UnRegisterClassImplCategories(tool, 2, categories),
              S_OK);  // one already gone: skipped
    // With the last category gone its parent key "Implemented Categories" goes too, while the key
    // of the class remains.
    EXPECT_EQ(Dump(), "HKEY_CLASSES_ROOT\nHKEY_CLASSES_ROOT\\CLSID\n" + classKey + "\n");
    EXPECT_EQ(manager->UnRegisterClassImplCategories(tool, 1, categories), S_OK);  // nothing registered
    // A null array is an error only when the count says there is something to read; with a count
    // of 0 it is accepted.
    EXPECT_EQ(manager->RegisterClassImplCategories(tool, 1, nullptr), E_POINTER);
    EXPECT_EQ(manager->RegisterClassImplCategories(tool, 0, nullptr), S_OK);
}
}  // namespace
