// This program does not link GDAL: the features area must load it on its first call into GDAL, and only then.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/features/GdalLibrary.h"

namespace {
bool GdalLoaded() {
    void* handle = dlopen(GDAL_SONAME, RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}
}  // namespace

TEST(GdalLoad, WaitsForTheFirstCallAndThenServesEveryFunction) {
    ASSERT_FALSE(GdalLoaded()) << "GDAL was loaded at program start";
    features::EnsureGdalDrivers();
    EXPECT_TRUE(GdalLoaded());
    EXPECT_EQ(features::LastGdalError("none recorded"), "none recorded");
}
