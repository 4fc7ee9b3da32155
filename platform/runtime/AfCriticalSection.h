#pragma once
// AfCriticalSection: a recursive lock (the thread that holds it may take it again); AfAutoLock holds one for
// the length of a scope.

#include <mutex>

class AfCriticalSection {
  public:
    AfCriticalSection() = default;
    AfCriticalSection(const AfCriticalSection&) = delete;
    AfCriticalSection& operator=(const AfCriticalSection&) = delete;

    void Lock() { m_.lock(); }
    bool TryLock() { return m_.try_lock(); }
    void Unlock() { m_.unlock(); }

  private:
    std::recursive_mutex m_;
};

class AfAutoLock {
  public:
    explicit AfAutoLock(AfCriticalSection& section) : section_(section) { section_.Lock(); }
    ~AfAutoLock() { section_.Unlock(); }
    AfAutoLock(const AfAutoLock&) = delete;
    AfAutoLock& operator=(const AfAutoLock&) = delete;

  private:
    AfCriticalSection& section_;
};
