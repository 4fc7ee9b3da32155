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
      headerAttributes_(std::move(other.headerAttributes_)) {}

NcHandle& NcHandle::operator=(NcHandle&& other) noexcept {
    if (this != &other) {
        Close();
        ncid_ = std::exchange(other.ncid_, -1);
        source_ = std::move(other.source_);
        headerAttributes_ = std::move(other.headerAttributes_);
    }
    return *this;
}

void NcHandle::Close() {
    if (ncid_ < 0) return;
    NcLock lock;
    // A read-only data set has nothing left to lose when closing fails.
    nc_close(ncid_);
    ncid_ = -1;
    headerAttributes_.reset();
}

}  // namespace ncio
