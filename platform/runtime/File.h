#pragma once
// File: facts about one entry of the file system, read when asked (nothing is cached).

#include <cstdint>
#include <optional>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/FileSystemPath.h"

class File {
  public:
    explicit File(FileSystemPath path) : path_(std::move(path)) {}
    explicit File(const OLECHAR* path) : path_(path) {}
    explicit File(std::u16string_view path) : path_(path) {}

    // True when anything exists at the path: a file, a folder or another entry (links are followed).
    bool Exists() const;
    bool IsDirectory() const;
    bool IsRegularFile() const;
    // Size in bytes of a regular file; nothing for a missing entry or a folder.
    std::optional<std::uint64_t> Size() const;
    // Last modification time in UTC; nothing when the entry is missing or the time cannot be read.
    std::optional<FILETIME> ModificationTime() const;

    const FileSystemPath& Path() const { return path_; }

  private:
    FileSystemPath path_;
};
