#include "platform/ncio/NcLock.h"

namespace ncio {

std::recursive_mutex& NcLock::Mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

}  // namespace ncio
