/*
 * Serves reads and skips from one buffer, in which begin_ to end_ is the unread part. The
 * descriptor's own position is just past the last byte buffered, and Skip counts on that when it
 * seeks. Read calls Refill only once the buffer is used up.
 */
#include "platform/ncio/SequentialFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace ncio {

// At least one byte of buffer, since a read of zero bytes returns 0 and would look like the end of
// the file.
SequentialFileReader::SequentialFileReader(const std::filesystem::path& path, std::size_t bufferBytes)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), buffer_(std::max<std::size_t>(bufferBytes, 1)) {}

SequentialFileReader::~SequentialFileReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool SequentialFileReader::Identify(std::uint64_t& device, std::uint64_t& inode) const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return false;
    device = static_cast<std::uint64_t>(info.st_dev);
    inode = static_cast<std::uint64_t>(info.st_ino);
    return true;
}

// A read broken off by a signal is repeated; the end of the file and a real error both give false
// and leave the buffer empty.
bool SequentialFileReader::Refill() {
    begin_ = end_ = 0;
    ssize_t n = 0;
    do {
        n = ::read(fd_, buffer_.data(), buffer_.size());
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    end_ = static_cast<std::size_t>(n);
    return true;
}

// After false, the bytes that were still there have been copied to the target and consumed.
bool SequentialFileReader::Read(void* to, std::size_t bytes) {
    if (fd_ < 0) return false;
    auto* out = static_cast<unsigned char*>(to);
    while (bytes > 0) {
        if (begin_ == end_ && !Refill()) return false;
        const std::size_t n = std::min(bytes, end_ - begin_);
        std::memcpy(out, buffer_.data() + begin_, n);
        begin_ += n, out += n, bytes -= n;
    }
    return true;
}

bool SequentialFileReader::Skip(std::uint64_t bytes) {
    if (fd_ < 0) return false;
    const std::uint64_t buffered = end_ - begin_;
    if (bytes <= buffered) {
        begin_ += static_cast<std::size_t>(bytes);
        return true;
    }
    // The descriptor is already past the buffered bytes, so only the rest is sought: with 10 bytes
    // unread, a skip of 25 seeks 15 ahead.
    const std::uint64_t beyond = bytes - buffered;
    begin_ = end_ = 0;
    if (beyond > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    // Seeking past the end of a regular file succeeds; a skip that goes too far shows only at the
    // next Read.
    return ::lseek(fd_, static_cast<off_t>(beyond), SEEK_CUR) >= 0;
}

}  // namespace ncio
