/*
 * Reads a file into a string while guarding against names that would block or deliver endless
 * data. ReadRegularFile opens the path without waiting, judges the opened descriptor by kind and
 * size, and only then lets ReadAll collect the bytes, which checks the limit again as they arrive.
 * Failures travel back as an errno value together with a text for people.
 */
#include "platform/com/RegularFileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int Failed(int error, std::string reason, std::string* problem) {
    *problem = std::move(reason);
    return error;
}

// Reads until end of file. A file of exactly limit bytes is accepted; on failure *text may hold
// the part read so far.
int ReadAll(int fd, std::size_t limit, std::string* text, std::string* problem) {
    char chunk[1 << 16];
    text->clear();
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failed(errno, std::strerror(errno), problem);
        if (n == 0) return 0;
        // The size said before the read is not trusted: the file may grow meanwhile.
        if (text->size() + static_cast<std::size_t>(n) > limit)
            return Failed(EFBIG, "it is larger than " + std::to_string(limit >> 20) + " MiB", problem);
        text->append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace

const char* FileKindName(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    // Seen only with a mode from lstat; open and stat follow links and report the file at the end.
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a file of an unknown kind";
}

int ReadRegularFile(const std::string& path, std::size_t limit, std::string* text, std::string* problem,
                    struct stat* read) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return Failed(errno, std::strerror(errno), problem);
    struct stat info {};
    int result = 0;
    // Asking the descriptor rather than the path ensures that the file judged is the one read,
    // even if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        result = Failed(errno, std::strerror(errno), problem);
    } else if (!S_ISREG(info.st_mode)) {
        result = Failed(EINVAL, std::string("it is ") + FileKindName(info.st_mode) + ", not a regular file",
                        problem);
    } else if (static_cast<unsigned long long>(info.st_size) > limit) {
        result = Failed(EFBIG, "it is larger than " + std::to_string(limit >> 20) + " MiB", problem);
    } else {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // The status flag was needed only for the open, so reading goes on in blocking mode.
        result = ReadAll(fd, limit, text, problem);
    }
    ::close(fd);
    // The status was taken before the reading, so a change made afterwards shows up as a
    // difference when a caller compares it later.
    if (result == 0 && read != nullptr) *read = info;
    return result;
}
