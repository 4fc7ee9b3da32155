#pragma once
// The module-wide count of live tool objects and server locks. The module may be unloaded while it is zero.

#include <atomic>

#include "platform/com/Types.h"

namespace vorn {

class ModuleLockCount {
  public:
    static void Increment() { count_.fetch_add(1, std::memory_order_acq_rel); }
    static void Decrement() { count_.fetch_sub(1, std::memory_order_acq_rel); }
    static LONG Value() { return count_.load(std::memory_order_acquire); }

  private:
    static inline std::atomic<LONG> count_{0};
};

}  // namespace vorn
