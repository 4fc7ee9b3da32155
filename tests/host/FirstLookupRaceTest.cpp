// Two threads make the module's first calls at the same moment: the lookup is built once and both find
// their factory.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "module/toolkit/ToolIds.h"
#include "tests/host/LoadedModule.h"

TEST(FirstLookupRace, BothThreadsGetTheirFactory) {
    const LoadedModule& module = LoadedModule::Get();
    std::atomic<bool> go{false};
    HRESULT results[2] = {E_FAIL, E_FAIL};
    IClassFactory* factories[2] = {nullptr, nullptr};
    const CLSID* clsids[2] = {&CLSID_GPDescribeNetCDFFile, &CLSID_GPMakeNetCDFRasterLayer};
    auto worker = [&](int i) {
        while (!go.load()) std::this_thread::yield();
        results[i] =
            module.DllGetClassObject(*clsids[i], IID_IClassFactory, reinterpret_cast<void**>(&factories[i]));
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    go = true;
    first.join();
    second.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(results[i], S_OK);
        ASSERT_NE(factories[i], nullptr);
        factories[i]->Release();
    }
    EXPECT_NE(factories[0], factories[1]);
    EXPECT_EQ(module.DllCanUnloadNow(), S_OK);
}
