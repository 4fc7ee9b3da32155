/*
 * Finds the object map entry for a class ID. The first Find builds the lookup: more than 5 entries
 * go into an open-addressing hash table, a smaller map is scanned in order. Results point into the
 * map itself, which ends at a null className.
 */
#include "module/host/ClsidLookup.h"

#include <cmath>
#include <new>

namespace vorn {

namespace {

std::size_t CountEntries(const ObjectMapEntry* map) {
    std::size_t n = 0;
    while (map[n].className != nullptr) ++n;
    return n;
}

}  // namespace

std::size_t ClsidHashTable::BucketCountFor(std::size_t entries) {
    // Rounds twice the entry count up to a power of two: 13 entries give 26, then 32. At least
    // half the buckets stay empty, and the power of two lets Insert and Find wrap with a mask.
    const double exact = std::pow(2.0, std::ceil(std::log2(2.0 * static_cast<double>(entries))));
    const auto count = static_cast<std::size_t>(exact + 0.5);
    return count < 16 ? 16 : count;
}

ClsidHashTable::ClsidHashTable(std::size_t entries) : buckets_(BucketCountFor(entries), nullptr) {}

void ClsidHashTable::Insert(const ObjectMapEntry* entry) {
    const std::size_t home = HomeBucket(*entry->clsid);
    for (std::size_t step = 0; step < buckets_.size(); ++step) {
        const std::size_t index = (home + step) & (buckets_.size() - 1);
        if (buckets_[index] == nullptr) {
            buckets_[index] = entry;
            return;
        }
    }
}

const ObjectMapEntry* ClsidHashTable::Find(REFCLSID clsid) const {
    const std::size_t home = HomeBucket(clsid);
    for (std::size_t step = 0; step < buckets_.size(); ++step) {
        const ObjectMapEntry* entry = buckets_[(home + step) & (buckets_.size() - 1)];
        // Insert would have used this empty bucket, so the ID cannot lie further on.
        if (entry == nullptr) return nullptr;
        if (IsEqualGUID(*entry->clsid, clsid)) return entry;
    }
    return nullptr;
}

bool ClsidLookup::EnsureBuilt() {
    return IsBuilt() || Build();
}

bool ClsidLookup::Build() {
    AfAutoLock guard(lock_);
    // Another thread may have finished the build while this one waited for the lock.
    if (built_.load(std::memory_order_acquire) != 0) return true;
    const std::size_t n = CountEntries(map_);
    if (n > 5) {
        std::unique_ptr<ClsidHashTable> table;
        try {
            table = std::make_unique<ClsidHashTable>(n);
        } catch (const std::bad_alloc&) {
            // built_ stays 0, so the next lookup tries again.
            return false;
        }
        for (std::size_t i = 0; i < n; ++i) table->Insert(&map_[i]);
        table_ = std::move(table);
    } else {
        useHash_ = false;
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Set last, so that a thread seeing the flag also sees table_ and useHash_.
    built_.store(1, std::memory_order_release);
    return true;
}

const ObjectMapEntry* ClsidLookup::Find(REFCLSID clsid) {
    if (!EnsureBuilt()) return nullptr;
    if (useHash_) return table_->Find(clsid);
    for (const ObjectMapEntry* entry = map_; entry->className != nullptr; ++entry) {
        if (IsEqualGUID(*entry->clsid, clsid)) return entry;
    }
    return nullptr;
}

}  // namespace vorn
