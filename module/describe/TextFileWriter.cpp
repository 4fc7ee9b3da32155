#include "module/describe/TextFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/runtime/UTF8Util.h"

namespace {
constexpr std::size_t kFlushSize = 1 << 16;
// Symbolic links followed before giving up, as the system's own limit for a path.
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The link's text, relative links taken from the link's own folder.
std::string LinkTarget(const std::string& link) {
    std::string text(4096, '\0');
    const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
    if (length < 0 || static_cast<std::size_t>(length) >= text.size()) return {};
    text.resize(static_cast<std::size_t>(length));
    if (text.front() == '/') return text;
    return FolderOf(link) + "/" + text;
}

// The file that writing to path replaces: path itself, or the end of the chain of symbolic links it starts.
// A chain that cannot be followed leaves the last name reached, whose replacement then reports why.
std::string ResolveLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string next = LinkTarget(path);
        if (next.empty()) return path;
        path = std::move(next);
    }
    return path;
}

// The mode a new file gets from open(..., 0666): the process's umask applied.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
}  // namespace

TextFileWriter::TextFileWriter(std::string targetPath) : target_(std::move(targetPath)) {
    CreateTemporary();
}

TextFileWriter::~TextFileWriter() {
    Discard();
}

void TextFileWriter::CreateTemporary() {
    if (target_.empty()) throw std::runtime_error("cannot create a file with an empty name");
    if (target_.back() == '/') Fail("cannot create", EISDIR);
    destination_ = ResolveLinks(target_);
    // A short name of its own, so that any target name the folder accepts also works for the temporary file.
    std::string name = FolderOf(destination_) + "/.ncgp-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) Fail("cannot create", errno);
    temporary_ = std::move(name);
}

TextFileWriter& TextFileWriter::Write(std::u16string_view text) {
    return WriteUtf8(UTF8Util::ToUtf8(text));
}

TextFileWriter& TextFileWriter::WriteUtf8(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= kFlushSize) Flush();
    return *this;
}

TextFileWriter& TextFileWriter::EndLine() {
    return WriteUtf8("\n");
}

TextFileWriter& TextFileWriter::Tabs(int count) {
    if (count > 0) buffer_.append(static_cast<std::size_t>(count), '\t');
    return *this;
}

void TextFileWriter::Flush() {
    if (fd_ < 0) throw std::runtime_error("cannot write \"" + target_ + "\": the file is already closed");
    const char* data = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("cannot write", errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    buffer_.clear();
}

void TextFileWriter::Commit() {
    Flush();
    // A replaced file keeps its mode; a new one gets what open() would have given it.
    struct stat existing {};
    const mode_t mode =
        ::stat(destination_.c_str(), &existing) == 0 ? existing.st_mode & 07777 : NewFileMode();
    if (::fchmod(fd_, mode) != 0) Fail("cannot create", errno);
    // On disk before the rename, so that a crash leaves the old file or the whole new one.
    if (::fsync(fd_) != 0) Fail("cannot write", errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail("cannot write", errno);
    if (::rename(temporary_.c_str(), destination_.c_str()) != 0) Fail("cannot create", errno);
    temporary_.clear();
}

void TextFileWriter::Fail(std::string_view what, int error) const {
    throw std::runtime_error(std::string(what) + " \"" + target_ + "\": " + std::strerror(error));
}

void TextFileWriter::Discard() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}
