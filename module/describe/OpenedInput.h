#pragma once
// The tool's input, opened once for all the calls of one run: validation opens it (or learns why it does not
// open) and the cube check and the description use that same open, for as long as the path names the same,
// unchanged file: the same device and inode, size and modification time. A changed or replaced file, another
// path, or a URL (which has no such identity) is opened anew. A plain classic file is open by its header
// alone (ncio::NcKeep::Header), which serves the cube check and the description with no NetCDF-C call.

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>

#include "platform/ncio/NcHandle.h"

class OpenedInput {
  public:
    // Keeps the open made for `path` when the file is still the one it was made for; else opens it now.
    void Refresh(const std::string& path);
    // Closes the file and forgets it.
    void Release();

    bool IsOpen() const { return handle_.IsOpen(); }
    const ncio::NcHandle& Handle() const { return handle_; }
    // Why the file did not open (UTF-8, one line); empty when it is open.
    const std::string& OpenError() const { return openError_; }
    // Whether the open file is a space time cube; false for a file that is not open or cannot be read.
    bool IsCube();

  private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Identity& other) const;
    };
    static std::optional<Identity> IdentityOf(const std::string& path);

    std::string path_;
    std::optional<Identity> identity_;
    ncio::NcHandle handle_;
    std::string openError_;
    std::optional<bool> cube_;
};
