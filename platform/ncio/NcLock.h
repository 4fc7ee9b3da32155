#pragma once
// The one process-wide lock around NetCDF-C and the HDF5 library beneath it, neither of which may be entered
// from two threads at once. Every NetCDF-C call holds it: the owned handle and the open take it themselves,
// code that calls nc_* directly holds an NcLock for the calls. It is recursive, so code that holds it can
// call code that takes it again.

#include <mutex>

namespace ncio {

class NcLock {
  public:
    NcLock() : guard_(Mutex()) { QuietThisThread(); }
    NcLock(const NcLock&) = delete;
    NcLock& operator=(const NcLock&) = delete;

    static std::recursive_mutex& Mutex();

  private:
    // HDF5 prints every error it meets unless told not to, and is told per thread: NetCDF-C tells it on the
    // thread of its first call alone, so that a NetCDF-4 file read on another thread would print lines of
    // diagnostics for the lookups NetCDF-C expects to fail (of attributes a file may lack). Told here once
    // per thread, as soon as HDF5 is loaded.
    static void QuietThisThread();

    std::lock_guard<std::recursive_mutex> guard_;
};

}  // namespace ncio
