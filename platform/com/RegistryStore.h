#pragma once
// The file behind the registry: loads it when it changed, and writes changes atomically under a lock shared
// with other processes. The tree is a JSON document:
//   { "HKEY_CLASSES_ROOT": <key> }
//   <key>   = { "keys": { "<name>": <key>, ... }, "values": { "<name>": { "type": "REG_SZ", "data": ... },
//   ... } }
// Text data are strings, REG_DWORD a number, REG_BINARY a string of hexadecimal digits.

#include <functional>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/com/Types.h"

class RegistryStore {
  public:
    static RegistryStore& Instance();

    // Runs `read` on the current tree, under the store's lock, after reading the file again when it changed.
    LONG Read(const std::function<LONG(const nlohmann::json& root)>& read);
    // Runs `change` on the current tree under the store's lock and the file lock; when it succeeds and sets
    // *changed, the tree is written to the file. A failed write leaves the tree as it was before the change.
    LONG Write(const std::function<LONG(nlohmann::json& root, bool* changed)>& change);

    // Between BeginBatch and the matching EndBatch (they nest), the file lock is held and changes are written
    // once, by the outermost EndBatch. EndBatch answers the result of that write; when it fails, or when any
    // of the nested batches ended without `write`, the changes are dropped and the tree is read again from
    // the file.
    LONG BeginBatch();
    LONG EndBatch(bool write);

    // Changes whenever the tree may have changed; for what a `read` keeps about the tree between calls, and
    // only asked inside `read` or `change`.
    unsigned long long Generation() const { return generation_; }

    // The file that the environment designates now.
    static std::string CurrentPath();

  private:
    struct FileIdentity {
        unsigned long long device = 0, inode = 0, size = 0;
        long long mtimeSeconds = 0, mtimeNanoseconds = 0;
        bool exists = false;
        friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    };

    RegistryStore() = default;
    LONG Refresh();
    LONG Load();
    LONG Save(const nlohmann::json& tree);
    static FileIdentity Identify(const struct stat& st);

    std::mutex lock_;
    std::string path_;
    nlohmann::json root_;
    FileIdentity identity_;
    bool loaded_ = false;
    unsigned long long generation_ = 1;
    int batchDepth_ = 0;
    int batchLockFd_ = -1;
    bool batchDirty_ = false;
    bool batchAbandoned_ = false;
};
