#pragma once
// Reading a whole document (the map document, the registry file): only a regular file, and only up to a size
// limit, so that a name of a device, a FIFO or a huge file fails at once instead of blocking or filling
// memory.

#include <cstddef>
#include <string>

#include <sys/stat.h>

// What a file of that mode is, in words: "a folder", "a FIFO", "a character device", ...
const char* FileKindName(mode_t mode);

// The largest document read.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{64} << 20;

// Reads path (UTF-8) whole into *text. Answers 0, or an errno value with the reason in words in *problem:
// ENOENT for a missing file, EINVAL for one that is not a regular file, EFBIG for one over `limit` bytes, and
// what the system said otherwise. *read, when given, receives the status of the file read.
int ReadRegularFile(const std::string& path, std::size_t limit, std::string* text, std::string* problem,
                    struct stat* read = nullptr);
