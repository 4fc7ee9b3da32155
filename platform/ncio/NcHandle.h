#pragma once
// An open NetCDF data set, owned: the handle closes it (under NcLock) when it goes. Move-only, so that one
// data set is closed exactly once. A plain classic file may be open by its header alone (NcKeep::Header):
// the handle then holds the header and no NetCDF-C id.

#include <memory>
#include <string>

#include "platform/ncio/ClassicHeader.h"
#include "platform/ncio/ClassicHeaderAttributes.h"

namespace ncio {

class NcHandle {
  public:
    NcHandle() = default;
    NcHandle(int ncid, std::string source) : ncid_(ncid), source_(std::move(source)) {}
    NcHandle(int ncid, std::string source, std::shared_ptr<const ClassicHeader> header)
        : ncid_(ncid), source_(std::move(source)), header_(std::move(header)) {}
    ~NcHandle();
    NcHandle(NcHandle&& other) noexcept;
    NcHandle& operator=(NcHandle&& other) noexcept;
    NcHandle(const NcHandle&) = delete;
    NcHandle& operator=(const NcHandle&) = delete;

    bool IsOpen() const { return ncid_ >= 0 || header_ != nullptr; }
    // The NetCDF-C id; -1 once closed, and for a file open by its header alone.
    int Id() const { return ncid_; }
    // The path or URL it was opened from, for messages.
    const std::string& Source() const { return source_; }
    // What the header check learnt of a classic file; nothing for other formats.
    const ClassicHeader* Header() const { return header_.get(); }
    const ClassicHeaderAttributes* HeaderAttributes() const {
        return header_ ? &header_->Attributes() : nullptr;
    }
    void Close();

  private:
    int ncid_ = -1;
    std::string source_;
    std::shared_ptr<const ClassicHeader> header_;
};

}  // namespace ncio
