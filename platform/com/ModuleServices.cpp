/*
 * Provides module handles, paths and loading on top of the dynamic linker. A handle is a load
 * address, whereas dlclose needs the handle dlopen gave, so LoadLibraryW records the latter under
 * the former and FreeLibrary looks it up. Path queries go through dladdr, or through
 * /proc/self/exe for the program itself.
 */
#include "platform/com/ModuleServices.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/TextEncoding.h"
#include "platform/com/WinError.h"

namespace {
// Libraries loaded through LoadLibraryW: handle -> dlopen handles, one per outstanding load.
struct LoadedLibraries {
    // Guards loads. A module without outstanding loads has no entry in the map.
    std::mutex lock;
    std::map<HMODULE, std::vector<void*>> loads;
};

LoadedLibraries& Loaded() {
    // Never destroyed, so libraries can still be freed while static objects are being torn down at
    // exit.
    static auto* loaded = new LoadedLibraries();
    return *loaded;
}

bool ProgramPath(std::string* path) {
    std::vector<char> buffer(256);
    while (true) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return false;
        // readlink neither terminates the text nor reports truncation. A result that fills the
        // buffer, such as 256 of 256 bytes, may be cut short, so the buffer doubles and the call
        // repeats.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            path->assign(buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool ModulePath(HMODULE module, std::string* path) {
    if (module == nullptr) return ProgramPath(path);
    Dl_info info{};
    // Only the exact load address counts as a handle; an address further inside the module is
    // refused.
    if (::dladdr(module, &info) == 0 || info.dli_fbase != module || info.dli_fname == nullptr) return false;
    // The program's own entry may carry no usable name.
    Dl_info self{};
    HMODULE program = nullptr;
    if (void* main = ::dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD)) {
        link_map* map = nullptr;
        // The dynamic section (l_ld) lies inside the program's image, so dladdr on it yields the
        // program's load address.
        if (::dlinfo(main, RTLD_DI_LINKMAP, &map) == 0 && map && ::dladdr(map->l_ld, &self))
            program = self.dli_fbase;
        ::dlclose(main);
    }
    if (module == program || info.dli_fname[0] == '\0') return ProgramPath(path);
    path->assign(info.dli_fname);
    return true;
}
}  // namespace

HMODULE ModuleFromAddress(const void* address) {
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0) return nullptr;
    return info.dli_fbase;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    std::string narrow;
    if (!ModulePath(module, &narrow)) {
        SetLastError(static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
        return 0;
    }
    const std::u16string path = TextEncoding::Utf8ToUtf16(narrow);
    // Strictly less, which leaves room for the terminator.
    if (buffer != nullptr && path.size() < size) {
        std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(char16_t));
        return static_cast<DWORD>(path.size());
    }
    if (buffer != nullptr && size > 0) {
        std::memcpy(buffer, path.data(), (size - 1) * sizeof(char16_t));
        buffer[size - 1] = 0;
    }
    SetLastError(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // With a path of 10 characters and a size of 5, the buffer gets 4 characters and a zero, and
    // the result is 11. A null buffer also ends here, so it can be used to ask for the length.
    return static_cast<DWORD>(path.size() + 1);
}

HMODULE LoadLibraryW(LPCWSTR path) {
    if (path == nullptr || *path == 0) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return nullptr;
    }
    // Runs before the lock is taken, because the library's initialisers may themselves load
    // libraries.
    void* handle = ::dlopen(TextEncoding::Utf16ToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    link_map* map = nullptr;
    Dl_info info{};
    if (handle == nullptr || ::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        ::dladdr(map->l_ld, &info) == 0) {
        if (handle) ::dlclose(handle);
        SetLastError(static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
        return nullptr;
    }
    LoadedLibraries& loaded = Loaded();
    std::lock_guard<std::mutex> guard(loaded.lock);
    // Loading a library again adds another entry under the same address, so each load is given
    // back separately.
    loaded.loads[info.dli_fbase].push_back(handle);
    return info.dli_fbase;
}

BOOL FreeLibrary(HMODULE module) {
    void* handle = nullptr;
    {
        LoadedLibraries& loaded = Loaded();
        std::lock_guard<std::mutex> guard(loaded.lock);
        auto it = loaded.loads.find(module);
        if (it == loaded.loads.end() || it->second.empty()) {
            SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
            return FALSE;
        }
        // Entries of one module are interchangeable. Removing one under the lock keeps two threads
        // from closing the same load.
        handle = it->second.back();
        it->second.pop_back();
        if (it->second.empty()) loaded.loads.erase(it);
    }
    // Outside the lock, since the library's finalisers may call back into these functions and the
    // mutex is not recursive.
    return ::dlclose(handle) == 0 ? TRUE : FALSE;
}
