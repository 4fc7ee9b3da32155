#include "platform/ncio/NcLock.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/ncio/DapClientSettings.h"

namespace ncio {
namespace {

// herr_t H5Eset_auto2(hid_t stack, H5E_auto2_t print, void* data), hid_t being 64 bits since HDF5 1.10.
using SetAutomaticPrinting = int (*)(std::int64_t, void*, void*);
constexpr std::int64_t kDefaultErrorStack = 0;  // H5E_DEFAULT

// NetCDF-C is loaded on its first call with its libraries kept out of the global scope: HDF5's function is
// found in the HDF5 library loaded with it, whatever its name on this system.
struct Search {
    void* found = nullptr;
    bool netcdf = false;  // NetCDF-C is loaded (and HDF5 with it, if it uses HDF5 at all)
};

int Visit(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<Search*>(data);
    const char* name = info->dlpi_name;
    if (!name) return 0;
    if (std::strstr(name, "libnetcdf.")) search->netcdf = true;
    if (!std::strstr(name, "libhdf5")) return 0;
    void* library = dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return 0;
    search->found = dlsym(library, "H5Eset_auto2");
    dlclose(library);
    return search->found ? 1 : 0;
}

}  // namespace

std::recursive_mutex& NcLock::Mutex() {
    static std::recursive_mutex mutex;
    // NetCDF-C takes its settings at its first call, and every call of ours holds this lock first.
    static const bool initialised = (InitialiseNetCDFClient(), true);
    (void)initialised;
    return mutex;
}

void NcLock::QuietThisThread() {
    thread_local bool quiet = false;
    if (quiet) return;
    // Null until searched with NetCDF-C loaded; then HDF5's function, or kNone for a NetCDF-C without HDF5.
    static std::atomic<void*> set{nullptr};
    static char none;
    void* const kNone = &none;
    void* f = set.load(std::memory_order_acquire);
    if (!f) {
        Search search;
        dl_iterate_phdr(Visit, &search);
        if (!search.found && !search.netcdf) return;  // nothing loaded: no call made here could print
        f = search.found ? search.found : kNone;
        set.store(f, std::memory_order_release);
    }
    if (f != kNone) reinterpret_cast<SetAutomaticPrinting>(f)(kDefaultErrorStack, nullptr, nullptr);
    quiet = true;
}

}  // namespace ncio
