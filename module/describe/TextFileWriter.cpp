#include "module/describe/TextFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>

#include "platform/runtime/UTF8Util.h"

namespace {
constexpr std::size_t kFlushSize = 1 << 16;
constexpr int kCreateAttempts = 100;

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TemporaryName(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random(std::random_device{}());
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u.%08x.tmp", static_cast<long>(getpid()), counter++,
                  static_cast<unsigned>(random()));
    return FolderOf(target) + "." + NameOf(target) + suffix;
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
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::string name = TemporaryName(target_);
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporary_ = std::move(name);
            return;
        }
        if (errno != EEXIST) Fail("cannot create", errno);
    }
    Fail("cannot create", EEXIST);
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
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail("cannot write", errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail("cannot create", errno);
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
