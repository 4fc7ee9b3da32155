#pragma once
// An exclusive advisory lock (flock) that serialises the read-change-replace of a file among processes. It is
// taken on "<file>.lock" beside the file that the path leads to (symbolic links followed), never on the file
// itself: replacing the file by a rename would leave a lock on the old one.

#include <string>

class FileLock {
  public:
    FileLock() = default;
    ~FileLock() { Release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits for the lock of the file at path (UTF-8). False with the reason, naming the lock file, in *error.
    bool Acquire(const std::string& path, std::string* error);
    void Release() noexcept;

  private:
    int fd_ = -1;
};
