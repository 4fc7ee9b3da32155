#pragma once
// A process-wide memo of NetCDF files that failed to open. NetCDF-C with HDF5 can free the same memory twice
// when a damaged NetCDF-4 file is opened again in a process after a failed first open, so the open (NcOpen)
// asks here first and refuses a file that failed before with the reason it failed then. A file is known by
// its device, inode, size and modification time: a file rewritten since the failure is tried afresh.
//
// The memo holds the last kCapacity failures and forgets the oldest first, so that a long-lived process (a
// fuzzer opens millions of distinct files) does not grow without end. The bound is safe because the double
// free needs the same file opened again in the same process: a tool run opens a handful of files, so a file
// that failed within a run is still remembered whenever that run asks for it again. Only after kCapacity
// later failures of other files is a file examined afresh: a classic one is refused again by its header check
// before NetCDF-C sees it, a NetCDF-4 one goes to NetCDF-C once more.

#include <cstddef>
#include <optional>
#include <string>

namespace ncio {

class NetCDFOpenMemo {
  public:
    static constexpr std::size_t kCapacity = 1024;

    // The failure text of an earlier open of the file as it is now; nullopt when it has not failed (or
    // cannot be examined, in which case the open itself reports why).
    static std::optional<std::string> EarlierFailure(const std::string& path);
    // Remembers that opening the file failed; the first text recorded for a file stays.
    static void RecordFailure(const std::string& path, const std::string& text);
};

}  // namespace ncio
