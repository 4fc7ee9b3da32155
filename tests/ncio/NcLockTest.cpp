#include "platform/ncio/NcLock.h"

#include <gtest/gtest.h>
#include <netcdf.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(NcLock, IsRecursiveWithinAThreadAndExcludesOthers) {
    ncio::NcLock outer;
    {
        ncio::NcLock inner;  // would deadlock if the lock were not recursive
        bool otherGotIt = true;
        std::thread other([&] {
            otherGotIt = ncio::NcLock::Mutex().try_lock();
            if (otherGotIt) ncio::NcLock::Mutex().unlock();
        });
        other.join();
        EXPECT_FALSE(otherGotIt);
    }
    bool otherGotIt = true;
    std::thread other([&] {
        otherGotIt = ncio::NcLock::Mutex().try_lock();
        if (otherGotIt) ncio::NcLock::Mutex().unlock();
    });
    other.join();
    EXPECT_FALSE(otherGotIt) << "the outer guard still holds the lock";
}

TEST(NcLock, SerialisesWhatItGuards) {
    // An unguarded read-yield-write loses increments as soon as two threads interleave.
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                ncio::NcLock lock;
                const long seen = counter;
                std::this_thread::yield();
                counter = seen + 1;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter, long{kThreads} * kRounds);
}

// NetCDF-C quiets HDF5's printing of errors on the thread of its first call only; a NetCDF-4 variable read
// on another thread makes HDF5 look for attributes the file lacks, which must print nothing.
TEST(NcLock, ANetCDF4FileReadOnAnotherThreadPrintsNothing) {
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("nclock-" + std::to_string(::getpid()) + ".nc4");
    const fs::path printed = fs::temp_directory_path() / ("nclock-" + std::to_string(::getpid()) + ".err");
    {
        ncio::NcLock lock;
        int nc = -1, dim = -1, var = -1;
        ASSERT_EQ(nc_create(file.c_str(), NC_CLOBBER | NC_NETCDF4, &nc), NC_NOERR);
        ASSERT_EQ(nc_def_dim(nc, "x", 4, &dim), NC_NOERR);
        ASSERT_EQ(nc_def_var(nc, "v", NC_FLOAT, 1, &dim, &var), NC_NOERR);
        const float values[4] = {1, 2, 3, 4};
        ASSERT_EQ(nc_put_var_float(nc, var, values), NC_NOERR);
        ASSERT_EQ(nc_close(nc), NC_NOERR);
    }
    std::fflush(stderr);
    const int saved = ::dup(2);
    FILE* sink = std::fopen(printed.c_str(), "w");
    ASSERT_NE(sink, nullptr);
    ::dup2(::fileno(sink), 2);
    int status = NC_NOERR;
    std::thread reader([&] {
        ncio::NcLock lock;
        int nc = -1, var = -1;
        float values[4] = {};
        status = nc_open(file.c_str(), NC_NOWRITE, &nc);
        if (status == NC_NOERR) status = nc_inq_varid(nc, "v", &var);
        if (status == NC_NOERR) status = nc_get_var_float(nc, var, values);
        if (nc >= 0) nc_close(nc);
    });
    reader.join();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(sink);
    std::ifstream in(printed);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(file);
    fs::remove(printed);
    EXPECT_EQ(status, NC_NOERR) << nc_strerror(status);
    EXPECT_EQ(text, "");
}

}  // namespace
