#include "platform/ncio/NcLock.h"

#include "platform/ncio/DapClientSettings.h"

namespace ncio {

std::recursive_mutex& NcLock::Mutex() {
    static std::recursive_mutex mutex;
    // NetCDF-C takes its settings at its first call, and every call of ours holds this lock first.
    static const bool initialised = (InitialiseNetCDFClient(), true);
    (void)initialised;
    return mutex;
}

}  // namespace ncio
