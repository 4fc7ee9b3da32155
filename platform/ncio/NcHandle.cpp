/*
 * Closes an id at most once: moving leaves -1 behind, and the destructor and move assignment both
 * go through Close, which ignores negative ids.
 */
#include "platform/ncio/NcHandle.h"

#include <netcdf.h>

#include <utility>

#include "platform/ncio/NcLock.h"

namespace ncio {

NcHandle::~NcHandle() {
    Close();
}

NcHandle::NcHandle(NcHandle&& other) noexcept
    : ncid_(std::exchange(other.ncid_, -1)),
      source_(std::move(other.source_)),
      header_(std::move(other.header_)) {}

NcHandle& NcHandle::operator=(NcHandle&& other) noexcept {
    if (this != &other) {
        Close();
        ncid_ = std::exchange(other.ncid_, -1);
        source_ = std::move(other.source_);
        header_ = std::move(other.header_);
    }
    return *this;
}

void NcHandle::Close() {
    // Dropped before the id test, since a handle open by its header alone returns there.
    header_.reset();
    if (ncid_ < 0) return;
    NcLock lock;
    // A read-only data set has nothing left to lose when closing fails.
    nc_close(ncid_);
    ncid_ = -1;
}

}  // namespace ncio
