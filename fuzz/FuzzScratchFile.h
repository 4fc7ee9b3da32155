#pragma once
// A file of the fuzzer's process in the temporary folder, removed when the fuzzer exits (a crash leaves it,
// named by the process id): the file each input is written to, or one an output goes to. The readers open
// paths, not memory, and remember files that failed to open by identity, modification time included: every
// input written gets a modification time of its own, so that one input is never taken for an earlier one
// written to the same file within the same clock tick.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/UTF8Util.h"

class FuzzScratchFile {
  public:
    // The file "<stem>-<process id><extension>".
    FuzzScratchFile(const std::string& stem, const std::string& extension)
        : path_(std::filesystem::temp_directory_path() /
                (stem + "-" + std::to_string(::getpid()) + extension)) {}
    ~FuzzScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    FuzzScratchFile(const FuzzScratchFile&) = delete;
    FuzzScratchFile& operator=(const FuzzScratchFile&) = delete;

    // Replaces the file's content by the input.
    const std::filesystem::path& Write(const uint8_t* data, size_t size) {
        {
            std::ofstream out(path_, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        }
        std::filesystem::last_write_time(path_, start_ + std::chrono::nanoseconds(++inputs_));
        return path_;
    }
    const std::filesystem::path& Path() const { return path_; }
    std::u16string WidePath() const { return UTF8Util::ToUtf16(path_.string()); }

  private:
    std::filesystem::path path_;
    std::filesystem::file_time_type start_ = std::filesystem::file_time_type::clock::now();
    int64_t inputs_ = 0;
};
