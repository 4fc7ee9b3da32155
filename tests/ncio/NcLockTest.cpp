#include "platform/ncio/NcLock.h"

#include <gtest/gtest.h>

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

}  // namespace
