#pragma once
// Finds an object-map entry by class identifier. Built once, on first use, under a lock with double checking;
// afterwards lookups take no lock. More than five entries: open addressing by the identifier's Data1 in a
// power-of-two table at most half full, linear probing with wrap-around; otherwise a scan of the map.

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "module/host/ObjectMapEntry.h"
#include "platform/runtime/AfCriticalSection.h"

namespace vorn {

class ClsidHashTable {
  public:
    // The smallest power of two at least 2 * entries, but at least 16.
    static std::size_t BucketCountFor(std::size_t entries);

    explicit ClsidHashTable(std::size_t entries);
    // Stores the entry in the first free bucket from its home bucket on.
    void Insert(const ObjectMapEntry* entry);
    const ObjectMapEntry* Find(REFCLSID clsid) const;

    std::size_t BucketCount() const { return buckets_.size(); }
    std::size_t HomeBucket(REFCLSID clsid) const { return clsid.Data1 & (buckets_.size() - 1); }
    const ObjectMapEntry* Bucket(std::size_t index) const { return buckets_[index]; }

  private:
    std::vector<const ObjectMapEntry*> buckets_;
};

class ClsidLookup {
  public:
    // map: records up to a terminator whose class name is null; it must outlive the lookup.
    explicit ClsidLookup(const ObjectMapEntry* map) : map_(map) {}
    ClsidLookup(const ClsidLookup&) = delete;
    ClsidLookup& operator=(const ClsidLookup&) = delete;

    // Builds the structure unless another thread has; false when memory for the table was not to be had (a
    // later call tries again).
    bool EnsureBuilt();
    // The entry of the class identifier, or null. Builds the structure on first use.
    const ObjectMapEntry* Find(REFCLSID clsid);

    bool IsBuilt() const { return built_.load(std::memory_order_acquire) != 0; }
    bool UsesHash() const { return useHash_; }
    // Null until built, and with five entries or fewer.
    const ClsidHashTable* Table() const { return table_.get(); }

  private:
    bool Build();

    const ObjectMapEntry* map_;
    AfCriticalSection lock_;
    std::atomic<int> built_{0};
    bool useHash_ = true;
    std::unique_ptr<ClsidHashTable> table_;
};

}  // namespace vorn
