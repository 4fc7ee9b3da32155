/*
 * Keeps one open, or one failed open, together with the path and file identity it was made for.
 * Refresh compares both and either keeps everything or closes and opens again; IsCube answers from
 * that open and remembers the answer until Release.
 */
#include "module/describe/OpenedInput.h"

#include <sys/stat.h>

#include <exception>

#include "module/describe/CubeFileTest.h"
#include "platform/ncio/NcLock.h"
#include "platform/ncio/NcOpen.h"

bool OpenedInput::Identity::operator==(const Identity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<OpenedInput::Identity> OpenedInput::IdentityOf(const std::string& path) {
    if (ncio::NcSource(path).IsUrl()) return std::nullopt;
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0) return std::nullopt;
    return Identity{facts.st_dev, facts.st_ino, facts.st_size, facts.st_mtim};
}

void OpenedInput::Refresh(const std::string& path) {
    // Taken before the open, so that a file replaced while it is opened is seen as changed next time.
    std::optional<Identity> identity = IdentityOf(path);
    // A failed open is kept too: its error stands until the file changes. Without an identity
    // nothing matches, so a URL is reopened at each call.
    if (identity && identity_ && path == path_ && *identity == *identity_) return;
    Release();
    path_ = path;
    identity_ = identity;
    try {
        handle_ = ncio::NcOpen(ncio::NcSource(path), ncio::NcMode::Read, ncio::NcKeep::Header);
    } catch (const ncio::NcOpenError& e) {
        openError_ = e.Reason();
    }
}

void OpenedInput::Release() {
    handle_.Close();
    path_.clear();
    identity_.reset();
    openError_.clear();
    cube_.reset();
}

bool OpenedInput::IsCube() {
    if (!IsOpen()) return false;
    if (!cube_) {
        try {
            // A negative id means open by header alone; otherwise the test calls NetCDF-C, under
            // its lock.
            if (handle_.Id() < 0) {
                cube_ = IsCubeHeader(*handle_.HeaderAttributes());
            } else {
                ncio::NcLock lock;
                cube_ = IsCubeFile(handle_.Id());
            }
        } catch (const std::exception&) {
            // A failed test is remembered as "no", not repeated.
            cube_ = false;
        }
    }
    return *cube_;
}
