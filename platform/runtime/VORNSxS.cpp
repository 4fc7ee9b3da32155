/*
 * Finds where this library is installed by taking its own file path and going up past the folder
 * that holds it, then reports that directory with a fixed name and the build-time version.
 */
#include "platform/runtime/VORNSxS.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/com/ModuleServices.h"
#include "platform/runtime/UTF8Util.h"

#ifndef NCGP_VERSION
#define NCGP_VERSION "unknown"
#endif

namespace VORNSxS {
String GetCurrentInstallDir() {
    // The address of a function in this library selects the library itself, not the program that
    // loaded it.
    HMODULE self = ModuleFromAddress(reinterpret_cast<const void*>(&GetCurrentInstallDir));
    std::vector<OLECHAR> buffer(260);
    DWORD n = GetModuleFileNameW(self, buffer.data(), static_cast<DWORD>(buffer.size()));
    while (n >= buffer.size()) {
        buffer.resize(n);
        n = GetModuleFileNameW(self, buffer.data(), static_cast<DWORD>(buffer.size()));
    }
    if (n == 0) return String();
    std::filesystem::path library(UTF8Util::ToUtf8(std::u16string_view(buffer.data(), n)));
    std::error_code ec;
    // Only the folder part is resolved, so a link in the file name itself is not followed; when
    // canonical fails, the absolute path serves instead.
    std::filesystem::path folder = std::filesystem::canonical(library.parent_path(), ec);
    if (ec) folder = std::filesystem::absolute(library.parent_path(), ec);
    if (ec || folder.empty()) return String();
    return String(folder.parent_path().string());
}

Installation GetCurrentInstallation() {
    return Installation{String(u"ncgp"), String(NCGP_VERSION), GetCurrentInstallDir()};
}

bool InstallUsesVersionedRegKeys() {
    return false;
}
}  // namespace VORNSxS
