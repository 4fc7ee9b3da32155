#include "platform/runtime/LazyBinding.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {
[[noreturn]] void Fail(const char* soname, const char* what, const char* detail) {
    std::fprintf(stderr, "ncgp: cannot load %s, which this run needs: %s%s\n", soname, what, detail);
    std::fflush(nullptr);
    // Not exit(): the caller may hold locks that static destructors take.
    std::_Exit(EXIT_FAILURE);
}
}  // namespace

extern "C" void ncgp_lazy_bind(void** slots, const char* const* names, int count, const char* soname,
                               int flags) {
    // Never destroyed: a call from a static destructor may still come here.
    static auto* const binding = new std::mutex;
    static auto* const bound = new std::vector<void**>;
    std::lock_guard<std::mutex> guard(*binding);
    // A thread that waited here while another bound the same slots finds them filled.
    if (std::find(bound->begin(), bound->end(), slots) != bound->end()) return;
    void* library = dlopen(soname, flags);
    if (library == nullptr) {
        const char* reason = dlerror();
        Fail(soname, reason != nullptr ? reason : "unknown reason", "");
    }
    for (int i = 0; i < count; ++i) {
        void* function = dlsym(library, names[i]);
        if (function == nullptr) Fail(soname, "it has no function ", names[i]);
        __atomic_store_n(&slots[i], function, __ATOMIC_RELEASE);
    }
    bound->push_back(slots);
}
