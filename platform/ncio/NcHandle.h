#pragma once
// An open NetCDF data set, owned: the handle closes it (under NcLock) when it goes. Move-only, so that one
// data set is closed exactly once.

#include <memory>
#include <string>

#include "platform/ncio/ClassicHeaderAttributes.h"

namespace ncio {

class NcHandle {
  public:
    NcHandle() = default;
    NcHandle(int ncid, std::string source) : ncid_(ncid), source_(std::move(source)) {}
    NcHandle(int ncid, std::string source, std::shared_ptr<const ClassicHeaderAttributes> headerAttributes)
        : ncid_(ncid), source_(std::move(source)), headerAttributes_(std::move(headerAttributes)) {}
    ~NcHandle();
    NcHandle(NcHandle&& other) noexcept;
    NcHandle& operator=(NcHandle&& other) noexcept;
    NcHandle(const NcHandle&) = delete;
    NcHandle& operator=(const NcHandle&) = delete;

    bool IsOpen() const { return ncid_ >= 0; }
    // The NetCDF-C id; -1 once closed.
    int Id() const { return ncid_; }
    // The path or URL it was opened from, for messages.
    const std::string& Source() const { return source_; }
    // What the header check learnt of the attributes of a classic file; nothing for other formats.
    const ClassicHeaderAttributes* HeaderAttributes() const { return headerAttributes_.get(); }
    void Close();

  private:
    int ncid_ = -1;
    std::string source_;
    std::shared_ptr<const ClassicHeaderAttributes> headerAttributes_;
};

}  // namespace ncio
