#pragma once
// The one open of NetCDF data sets. For a local file it asks, always in this order: is it a regular file
// (links followed; a FIFO, device or folder is refused, naming what it is), has the file failed to open
// before (NetCDFOpenMemo), is its classic header sound (ClassicHeaderCheck), does NetCDF-C open it (under
// NcLock), unless the header alone is asked for and is plain. A failure of the last two is remembered, so
// that the file is not handed to NetCDF-C again. A URL goes to NetCDF-C as it is.

#include <stdexcept>
#include <string>

#include "platform/ncio/NcHandle.h"
#include "platform/ncio/NcSource.h"

namespace ncio {

// Read only for now; writing joins when something writes through here.
enum class NcMode { Read };

class NcOpenError : public std::runtime_error {
  public:
    NcOpenError(int status, const std::string& source, const std::string& reason);

    // The NetCDF-C status; NC_NOERR when the file was refused before NetCDF-C saw it.
    int Status() const { return status_; }
    // Why, in one line: the header's damage, the earlier failure or NetCDF-C's text.
    const std::string& Reason() const { return reason_; }

  private:
    int status_;
    std::string reason_;
};

// What the handle keeps of a classic file's header besides the check's verdict: its attributes, for a reader
// that goes through all of them (NcHandle::HeaderAttributes), with the whole header beside the NetCDF-C id
// (NcHandle::Header), for a reader of a plain file's values (ClassicDataReader); or the whole header, with
// NetCDF-C left uncalled when the header is plain (ClassicHeader::NotPlain), for a reader that reads nothing
// but the header (NcHandle::Header). Such a reader reads no variable's data from any other file either:
// NetCDF-C then gives the variables of a NetCDF-4 file no chunk cache, which it would otherwise set up for
// every variable at the open (about 32 KiB each by default).
enum class NcKeep { Nothing, HeaderAttributes, Header };

// Throws NcOpenError.
NcHandle NcOpen(const NcSource& source, NcMode mode = NcMode::Read, NcKeep keep = NcKeep::Nothing);

}  // namespace ncio
