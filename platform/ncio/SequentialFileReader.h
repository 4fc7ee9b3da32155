#pragma once
// Reads a file from its start to its end through one buffer. A skip that ends inside the buffer costs no
// system call; only a skip past the buffer's end moves the file position. Header walks that read a few bytes
// and skip a few more per field stay linear in the size of the header, not in the number of fields.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace ncio {

class SequentialFileReader {
  public:
    static constexpr std::size_t kDefaultBufferBytes = 64 * 1024;

    // An unopenable file gives a reader that is not open.
    explicit SequentialFileReader(const std::filesystem::path& path,
                                  std::size_t bufferBytes = kDefaultBufferBytes);
    ~SequentialFileReader();
    SequentialFileReader(const SequentialFileReader&) = delete;
    SequentialFileReader& operator=(const SequentialFileReader&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The device and inode of the file read; false when they cannot be told.
    bool Identify(std::uint64_t& device, std::uint64_t& inode) const;
    // Copies the next `bytes` bytes; false when the file ends (or fails) first.
    bool Read(void* to, std::size_t bytes);
    // Passes over the next `bytes` bytes; false when the file cannot be positioned there.
    bool Skip(std::uint64_t bytes);

  private:
    bool Refill();

    int fd_ = -1;
    std::vector<unsigned char> buffer_;
    std::size_t begin_ = 0;  // the next unread byte of the buffer
    std::size_t end_ = 0;    // one past the last byte read into the buffer
};

}  // namespace ncio
