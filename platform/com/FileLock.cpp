/*
 * Takes an flock on a companion lock file and holds it for as long as the descriptor stays open.
 */
#include "platform/com/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/com/ReplacingFileWriter.h"

bool FileLock::Acquire(const std::string& path, std::string* error) {
    // flock counts a second open of the same file as another owner, so without this, re-acquiring
    // the same path would wait on itself.
    Release();
    const std::string lockPath = ReplacingFileWriter::ResolveLinks(path) + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *error = "cannot open the lock file \"" + lockPath + "\": " + std::strerror(errno);
        return false;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        // A signal can interrupt the wait; only other errors end it.
        if (errno == EINTR) continue;
        *error = "cannot lock \"" + lockPath + "\": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void FileLock::Release() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
