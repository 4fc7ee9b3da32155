#pragma once
// A process-wide memo of NetCDF files that failed to open. NetCDF-C with HDF5 can free the same memory twice
// when a damaged NetCDF-4 file is opened again in a process after a failed first open, so the open (NcOpen)
// asks here first and refuses a file that failed before with the reason it failed then. A file is known by
// its device, inode, size and modification time: a file rewritten since the failure is tried afresh.

#include <optional>
#include <string>

namespace ncio {

class NetCDFOpenMemo {
  public:
    // The failure text of an earlier open of the file as it is now; nullopt when it has not failed (or
    // cannot be examined, in which case the open itself reports why).
    static std::optional<std::string> EarlierFailure(const std::string& path);
    // Remembers that opening the file failed; the first text recorded for a file stays.
    static void RecordFailure(const std::string& path, const std::string& text);
};

}  // namespace ncio
