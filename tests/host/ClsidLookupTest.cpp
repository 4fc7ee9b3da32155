// The object-map lookup over made-up maps: table sizes, collisions, wrap-around, scans of small maps.

#include <gtest/gtest.h>

#include <vector>

#include "module/host/ClsidLookup.h"

namespace {

using vorn::ClsidHashTable;
using vorn::ClsidLookup;
using vorn::ObjectMapEntry;

// Only Data1 and the last byte vary, so two identifiers can share Data1 and still differ at the
// very end.
CLSID MakeClsid(std::uint32_t data1, std::uint8_t last = 0x11) {
    return CLSID{data1, 0x1234, 0x5678, {0x9A, 0xBC, 0xDE, 0xF0, 0x01, 0x02, 0x03, last}};
}

// A map over the given identifiers, terminated by an all-zero record.
struct MadeUpMap {
    // Each record points into clsids, whose storage must neither move nor be copied away while the
    // map is in use. The one extra record is value-initialized and stays all zero, which makes it
    // the terminator.
    explicit MadeUpMap(std::vector<CLSID> ids) : clsids(std::move(ids)), entries(clsids.size() + 1) {
        for (std::size_t i = 0; i < clsids.size(); ++i) {
            entries[i].clsid = &clsids[i];
            entries[i].className = u"Tool";
        }
    }
    // Declared before entries because members are initialized in this order and the size of
    // entries is taken from clsids.
    std::vector<CLSID> clsids;
    std::vector<ObjectMapEntry> entries;
};

// Consecutive Data1 values from 0x100 have different low bits, so a map of 5 runs from 0x100 to
// 0x104.
std::vector<CLSID> Sequential(std::size_t n) {
    std::vector<CLSID> ids;
    for (std::size_t i = 0; i < n; ++i) ids.push_back(MakeClsid(static_cast<std::uint32_t>(0x100 + i)));
    return ids;
}

TEST(ClsidLookup, TableSizesFollowTheEntryCount) {
    struct Case {
        std::size_t entries;
        bool hashed;
        std::size_t buckets;
    };
    // The expected sizes equal twice the entry count rounded up to a power of two: 9 gives 18 and
    // so 32 buckets, 16 gives exactly 32, 17 gives 34 and so 64. Five entries are still scanned
    // without a table.
    for (const Case& c : {Case{5, false, 0}, Case{6, true, 16}, Case{9, true, 32}, Case{13, true, 32},
                          Case{16, true, 32}, Case{17, true, 64}}) {
        MadeUpMap map(Sequential(c.entries));
        ClsidLookup lookup(map.entries.data());
        ASSERT_TRUE(lookup.EnsureBuilt());
        EXPECT_EQ(lookup.UsesHash(), c.hashed) << c.entries << " entries";
        if (c.hashed) {
            ASSERT_NE(lookup.Table(), nullptr);
            EXPECT_EQ(lookup.Table()->BucketCount(), c.buckets) << c.entries << " entries";
        } else {
            EXPECT_EQ(lookup.Table(), nullptr);
        }
        // Addresses are compared, so Find must return the map's own record.
        for (std::size_t i = 0; i < c.entries; ++i) EXPECT_EQ(lookup.Find(map.clsids[i]), &map.entries[i]);
    }
}

TEST(ClsidLookup, CollidingData1ValuesTakeTheNextFreeBucket) {
    // 0x03 and 0x23 share home bucket 3 of 16 buckets.
    MadeUpMap map({MakeClsid(0x03), MakeClsid(0x23), MakeClsid(0x04), MakeClsid(0x05), MakeClsid(0x06),
                   MakeClsid(0x07)});
    ClsidLookup lookup(map.entries.data());
    ASSERT_TRUE(lookup.EnsureBuilt());
    const ClsidHashTable& table = *lookup.Table();
    EXPECT_EQ(table.Bucket(3), &map.entries[0]);
    EXPECT_EQ(table.Bucket(4), &map.entries[1]);
    // Each later entry is pushed one bucket on by the one before it.
    EXPECT_EQ(table.Bucket(5), &map.entries[2]);
    // 0x05 and 0x06 have moved on to buckets 6 and 7, so 0x07 finds its home taken and ends in 8.
    EXPECT_EQ(table.Bucket(8), &map.entries[5]);
    for (std::size_t i = 0; i < map.clsids.size(); ++i)
        EXPECT_EQ(lookup.Find(map.clsids[i]), &map.entries[i]);
}

TEST(ClsidLookup, ProbingWrapsFromTheLastBucketToBucketZero) {
    MadeUpMap map({MakeClsid(0x0E), MakeClsid(0x0F), MakeClsid(0x1E), MakeClsid(0x2E), MakeClsid(0x01),
                   MakeClsid(0x02)});
    ClsidLookup lookup(map.entries.data());
    ASSERT_TRUE(lookup.EnsureBuilt());
    const ClsidHashTable& table = *lookup.Table();
    EXPECT_EQ(table.Bucket(14), &map.entries[0]);
    EXPECT_EQ(table.Bucket(15), &map.entries[1]);
    // 0x1E has home bucket 14. Buckets 14 and 15 are taken, so the probe goes on at 0.
    EXPECT_EQ(table.Bucket(0), &map.entries[2]);
    // 0x2E also starts at 14 and passes 15 and 0. That pushes 0x01 to bucket 2 and 0x02 to bucket
    // 3.
    EXPECT_EQ(table.Bucket(1), &map.entries[3]);
    EXPECT_EQ(table.Bucket(2), &map.entries[4]);
    EXPECT_EQ(table.Bucket(3), &map.entries[5]);
    for (std::size_t i = 0; i < map.clsids.size(); ++i)
        EXPECT_EQ(lookup.Find(map.clsids[i]), &map.entries[i]);
}

TEST(ClsidLookup, AnIdentifierThatDiffersOnlyInItsLastBytesIsNotFound) {
    // Four entries are scanned and thirteen are hashed; both ways must give the same answers.
    for (std::size_t n : {4u, 13u}) {
        MadeUpMap map(Sequential(n));
        ClsidLookup lookup(map.entries.data());
        // Data1 matches the first entry, so only a comparison of the whole identifier can refuse
        // it.
        EXPECT_EQ(lookup.Find(MakeClsid(0x100, 0x12)), nullptr) << n << " entries";
        EXPECT_EQ(lookup.Find(MakeClsid(0x999)), nullptr) << n << " entries";
        EXPECT_EQ(lookup.Find(MakeClsid(0x100)), &map.entries[0]) << n << " entries";
    }
}

TEST(ClsidLookup, AnEmptyMapFindsNothing) {
    MadeUpMap map({});
    ClsidLookup lookup(map.entries.data());
    EXPECT_EQ(lookup.Find(MakeClsid(0x100)), nullptr);
    // Find was called without EnsureBuilt, so the first lookup does the building itself, even for
    // a map that holds only its terminator.
    EXPECT_TRUE(lookup.IsBuilt());
    EXPECT_FALSE(lookup.UsesHash());
}

}  // namespace
