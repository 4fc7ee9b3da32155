// The binder behind the trampolines that cmake/lazy_stub.py writes for GDAL's functions: GDAL and the hundred
// libraries it needs take about 60 ms to load, which tools that never touch a feature or a GDAL raster should
// not pay. The first call into GDAL loads it and fills every slot.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

extern "C" __attribute__((visibility("hidden"))) void ncgp_lazy_bind(void** slots, const char* const* names,
                                                                     int count, const char* soname) {
    static std::mutex binding;
    std::lock_guard<std::mutex> guard(binding);
    // RTLD_GLOBAL: GDAL's driver plugins resolve their calls into GDAL through the global scope.
    void* library = dlopen(soname, RTLD_LAZY | RTLD_GLOBAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        std::fprintf(stderr, "ncgp: cannot load %s: %s\n", soname,
                     reason != nullptr ? reason : "unknown reason");
        std::abort();
    }
    for (int i = 0; i < count; ++i) {
        void* function = dlsym(library, names[i]);
        if (function == nullptr) {
            std::fprintf(stderr, "ncgp: %s has no function %s\n", soname, names[i]);
            std::abort();
        }
        __atomic_store_n(&slots[i], function, __ATOMIC_RELEASE);
    }
}
