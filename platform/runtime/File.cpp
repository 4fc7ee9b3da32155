/*
 * Answers questions about a path by calling stat afresh each time, so results follow the disk and
 * may differ between two calls. A failed stat gives false or an empty optional, with no reason
 * reported.
 */
#include "platform/runtime/File.h"

#include <sys/stat.h>

namespace {
// Follows symbolic links, so a link is judged by its target and a dangling one does not exist.
bool Stat(const FileSystemPath& p, struct stat* st) {
    return !p.IsEmpty() && ::stat(p.Utf8().c_str(), st) == 0;
}
}  // namespace

bool File::Exists() const {
    struct stat st;
    return Stat(path_, &st);
}

bool File::IsDirectory() const {
    struct stat st;
    return Stat(path_, &st) && S_ISDIR(st.st_mode);
}

bool File::IsRegularFile() const {
    struct stat st;
    return Stat(path_, &st) && S_ISREG(st.st_mode);
}

std::optional<std::uint64_t> File::Size() const {
    struct stat st;
    if (!Stat(path_, &st) || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<FILETIME> File::ModificationTime() const {
    struct stat st;
    if (!Stat(path_, &st)) return std::nullopt;
    // Seconds since 1970 to 100-ns ticks since 1601 (11644473600 s apart).
    constexpr std::int64_t kUnixEpochIn1601Seconds = 11644473600;
    const std::int64_t seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) + kUnixEpochIn1601Seconds;
    // A file time cannot express moments before 1601, and the unsigned cast below would wrap.
    if (seconds < 0) return std::nullopt;
    const std::uint64_t ticks = static_cast<std::uint64_t>(seconds) * 10'000'000u +
                                static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 100u;
    FILETIME ft{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
    return ft;
}
