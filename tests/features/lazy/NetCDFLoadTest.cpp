// This program does not link NetCDF-C: the areas that call it (ncio, netcdf, dsg, the description) must load
// it on their first call into it, and only then, whichever threads make that call at once.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <netcdf.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "module/describe/NetCDFDirectFacts.h"
#include "platform/ncio/NcStatusError.h"
#include "platform/runtime/LazyBinding.h"

namespace {
bool NetCDFLoaded() {
    bool loaded = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            if (std::strstr(info->dlpi_name, "/libnetcdf.so") != nullptr) *static_cast<bool*>(found) = true;
            return 0;
        },
        &loaded);
    return loaded;
}

// The description's own check of a status: its text, from NetCDF-C.
std::string DescriptionText(int status) {
    try {
        CheckNetCDF(status);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}
}  // namespace

TEST(NetCDFLoad, WaitsForTheFirstCallsAndServesThemAllAtOnce) {
    ASSERT_FALSE(NetCDFLoaded()) << "NetCDF-C was loaded at program start";
    const std::string badId = "NetCDF: Not a valid ID";
    std::vector<std::string> texts(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < texts.size(); ++i)
        threads.emplace_back([&texts, i] {
            texts[i] = i % 2 == 0 ? ncio::NcStatusError(NC_EBADID, "", "reading").Cause()
                                  : DescriptionText(NC_EBADID);
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(NetCDFLoaded());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], i % 2 == 0 ? "reading: " + badId : badId) << i;
}

TEST(NetCDFLoad, ALibraryOrFunctionThatIsMissingEndsTheRunWithItsName) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* soname;
        const char* function;
        const char* message;
    };
    for (const Case& c :
         {Case{"libncgp_absent.so.0", "nc_open", "cannot load libncgp_absent.so.0"},
          Case{"libc.so.6", "ncgp_absent_function", "has no function ncgp_absent_function"}}) {
        void* slots[1] = {nullptr};
        const char* names[1] = {c.function};
        EXPECT_EXIT(ncgp_lazy_bind(slots, names, 1, c.soname, RTLD_LAZY | RTLD_LOCAL),
                    ::testing::ExitedWithCode(1), c.message);
    }
}
