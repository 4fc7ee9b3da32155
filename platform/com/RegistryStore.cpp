/*
 * Keeps a JSON tree in memory in step with a file that other processes may also change, and runs
 * callers' callbacks on it. Read and Write both go through Refresh, which calls Load only when the
 * file's identity differs from the remembered one. Write adds the file lock, a backup copy for
 * rollback and Save, while a batch holds one file lock across several writes and leaves the saving
 * to the outermost EndBatch. The mutex guards all this state and is not recursive, so a callback
 * must not call Read, Write, BeginBatch or EndBatch.
 */
#include "platform/com/RegistryStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/com/RegistryJsonReader.h"
#include "platform/com/RegularFileText.h"
#include "platform/com/ReplacingFileWriter.h"
#include "platform/com/WinError.h"

using nlohmann::json;

namespace {
bool IsValidValue(const json& v) {
    if (!v.is_object() || !v.contains("type") || !v["type"].is_string() || !v.contains("data")) return false;
    const std::string& type = v["type"].get_ref<const std::string&>();
    if (type == "REG_SZ" || type == "REG_EXPAND_SZ" || type == "REG_BINARY") return v["data"].is_string();
    // Only a non-negative integer of at most 32 bits passes: 4294967295 is accepted, while
    // 4294967296, -1 and 1.5 are not.
    if (type == "REG_DWORD")
        return v["data"].is_number_unsigned() && v["data"].get<std::uint64_t>() <= 0xFFFFFFFFu;
    return false;
}

// Both members are optional, so {} is a valid key, but an unknown member rejects the whole
// document. The depth limit bounds the recursion: the top key has depth 0, a key at depth 512
// still passes and one at 513 fails.
bool IsValidKey(const json& k, int depth) {
    if (depth > 512 || !k.is_object()) return false;
    for (const auto& [member, content] : k.items()) {
        if (member == "keys") {
            if (!content.is_object()) return false;
            for (const auto& child : content) {
                if (!IsValidKey(child, depth + 1)) return false;
            }
        } else if (member == "values") {
            if (!content.is_object()) return false;
            for (const auto& value : content) {
                if (!IsValidValue(value)) return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// An empty object passes too; Load then adds the missing top key.
bool IsValidTree(const json& root) {
    if (!root.is_object()) return false;
    for (const auto& [name, key] : root.items()) {
        if (name != "HKEY_CLASSES_ROOT" || !IsValidKey(key, 0)) return false;
    }
    return true;
}

json EmptyTree() {
    // The nested braces form one name and value pair, which the JSON library turns into an object
    // rather than an array.
    return json{{"HKEY_CLASSES_ROOT", json::object()}};
}

LONG FromErrno(int e) {
    switch (e) {
        case EACCES:
        case EPERM:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        // Also reached with 0, which ReplacingFileWriter reports for a target it refuses, such as
        // a read-only file.
        default:
            return ERROR_CANTWRITE;
    }
}

// An open descriptor closed at the end of its scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int d) : fd(d) {}
    ~Descriptor() {
        // A negative descriptor means that nothing is held, as for a Write inside a batch.
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

}  // namespace

RegistryStore& RegistryStore::Instance() {
    static RegistryStore* store = new RegistryStore();  // never destroyed: other statics may use it at exit
    return *store;
}

// The first usable setting wins, and empty ones count as unset. XDG_CONFIG_HOME is used only when
// absolute; otherwise HOME=/home/u gives /home/u/.config/ncgp/registry.json. The password database
// is asked only when HOME is unset or empty.
std::string RegistryStore::CurrentPath() {
    if (const char* p = std::getenv("NCGP_REGISTRY"); p && *p) return p;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
        return std::string(x) + "/ncgp/registry.json";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return home + "/.config/ncgp/registry.json";
}

// Save puts a new file in place by renaming, so device and inode reveal a replacement even where
// size and time agree; size and time reveal a file edited in place.
RegistryStore::FileIdentity RegistryStore::Identify(const struct stat& st) {
    FileIdentity id;
    id.exists = true;
    id.device = static_cast<unsigned long long>(st.st_dev);
    id.inode = static_cast<unsigned long long>(st.st_ino);
    id.size = static_cast<unsigned long long>(st.st_size);
    id.mtimeSeconds = static_cast<long long>(st.st_mtim.tv_sec);
    id.mtimeNanoseconds = static_cast<long long>(st.st_mtim.tv_nsec);
    return id;
}

LONG RegistryStore::Refresh() {
    // A batch stays with the file it locked.
    const std::string path = batchDepth_ > 0 ? path_ : CurrentPath();
    if (path != path_) {
        path_ = path;
        loaded_ = false;
    }
    struct stat st;
    if (::stat(path_.c_str(), &st) != 0) {
        // A missing file or folder is an empty registry, not an error. Other failures are reported
        // and leave the tree alone.
        if (errno != ENOENT && errno != ENOTDIR)
            return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTREAD;
        // Still missing: the tree holds what a batch changed so far, not yet written.
        if (loaded_ && !identity_.exists) return ERROR_SUCCESS;
        root_ = EmptyTree();
        ++generation_;
        identity_ = FileIdentity();
        loaded_ = true;
        return ERROR_SUCCESS;
    }
    if (loaded_ && Identify(st) == identity_) return ERROR_SUCCESS;
    return Load();
}

// Clearing loaded_ first makes every failure below stick: the old tree stays in root_, but the
// next Refresh tries the file again instead of taking that tree as current.
LONG RegistryStore::Load() {
    loaded_ = false;
    std::string text, problem;
    struct stat st;
    const int error = ReadRegularFile(path_, kMaxDocumentBytes, &text, &problem, &st);
    if (error != 0) return error == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTREAD;
    std::optional<json> quick = ReadRegistryJson(text);
    // When the first reader gives no result, the general parser decides. With exceptions turned
    // off, it marks bad input as discarded, which the next line checks.
    json tree = quick ? std::move(*quick) : json::parse(text, nullptr, false);
    if (tree.is_discarded() || !IsValidTree(tree)) return ERROR_REGISTRY_CORRUPT;
    if (!tree.contains("HKEY_CLASSES_ROOT")) tree["HKEY_CLASSES_ROOT"] = json::object();
    root_ = std::move(tree);
    ++generation_;
    // The identity of what was read, which may be newer than what stat saw before the open.
    identity_ = Identify(st);
    loaded_ = true;
    return ERROR_SUCCESS;
}

LONG RegistryStore::Save(const json& tree) {
    ReplacingFileWriter file;
    if (!file.Replace(path_, tree.dump(1) + "\n")) return FromErrno(file.ErrorNumber());
    struct stat st;
    // Remembering the identity of the file just written spares the next Refresh from loading our
    // own change again. If stat fails, the old identity stays and the file is simply read once
    // more.
    if (::stat(path_.c_str(), &st) == 0) identity_ = Identify(st);
    return ERROR_SUCCESS;
}

// Takes no file lock: writers replace the file by a rename, so a reader opens either the whole old
// document or the whole new one. Exceptions from the callback become error codes here.
LONG RegistryStore::Read(const std::function<LONG(const json& root)>& read) {
    std::lock_guard<std::mutex> guard(lock_);
    try {
        const LONG code = Refresh();
        if (code != ERROR_SUCCESS) return code;
        return read(root_);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return ERROR_INVALID_DATA;
    }
}

namespace {
// Creates the registry's folder and takes the lock shared with other processes; the descriptor or -1 with
// *code.
int LockFile(const std::string& path, LONG* code) {
    std::error_code ec;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) {
        *code = FromErrno(ec.value());
        return -1;
    }
    // The lock sits on a separate file because Save replaces the registry file itself; a lock on
    // that would stay with the old inode, and the next process would lock a different one.
    const int fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        *code = FromErrno(errno);
        return -1;
    }
    // Waits without a time limit until the other holder lets go; a signal that interrupts the wait
    // only restarts it.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            *code = ERROR_CANTWRITE;
            return -1;
        }
    }
    *code = ERROR_SUCCESS;
    return fd;
}
}  // namespace

LONG RegistryStore::Write(const std::function<LONG(json& root, bool* changed)>& change) {
    std::lock_guard<std::mutex> guard(lock_);
    try {
        LONG code = ERROR_SUCCESS;
        Descriptor lockFile(-1);
        // Inside a batch the lock is already held through batchLockFd_. Opening the lock file
        // again would give an independent lock, and waiting for it would block on our own.
        if (batchDepth_ == 0) {
            path_ = CurrentPath();
            lockFile.fd = LockFile(path_, &code);
            if (lockFile.fd < 0) return code;
        }
        // Under the file lock the tree is current: another process may have written since the last read.
        code = Refresh();
        if (code != ERROR_SUCCESS) return code;
        // A full copy, taken after Refresh, so that undoing a failed change keeps the earlier
        // changes of the same batch.
        json before = root_;
        bool changed = false;
        // Raised before the callback runs, so it moves on even when nothing is changed in the end.
        ++generation_;
        code = change(root_, &changed);
        if (code == ERROR_SUCCESS && changed) {
            if (batchDepth_ > 0)
                batchDirty_ = true;
            else
                code = Save(root_);
        }
        if (code != ERROR_SUCCESS) root_ = std::move(before);
        return code;  // the file lock goes with the descriptor
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return ERROR_INVALID_DATA;
    }
}

// Only the outermost call takes the file lock and resets the flags; nested calls just count. On
// failure the depth stays 0, so no EndBatch is due.
LONG RegistryStore::BeginBatch() {
    std::lock_guard<std::mutex> guard(lock_);
    if (batchDepth_ > 0) {
        ++batchDepth_;
        return ERROR_SUCCESS;
    }
    path_ = CurrentPath();
    LONG code = ERROR_SUCCESS;
    batchLockFd_ = LockFile(path_, &code);
    if (batchLockFd_ < 0) return code;
    batchDepth_ = 1;
    batchDirty_ = false;
    batchAbandoned_ = false;
    return ERROR_SUCCESS;
}

LONG RegistryStore::EndBatch(bool write) {
    std::lock_guard<std::mutex> guard(lock_);
    if (batchDepth_ == 0) return ERROR_INVALID_PARAMETER;
    // One nested end without write condemns the whole batch, whatever the outer ends ask for.
    batchAbandoned_ = batchAbandoned_ || !write;
    // With two nested batches the inner end lowers the depth from 2 to 1 and returns; the outer
    // one reaches 0 and goes on to write.
    if (--batchDepth_ > 0) return ERROR_SUCCESS;
    LONG code = ERROR_SUCCESS;
    if (batchAbandoned_) {
        // The changes are not undone one by one: the next Refresh replaces the tree with what the
        // file holds.
        loaded_ = false;
    } else if (batchDirty_) {
        try {
            code = Save(root_);
        } catch (...) {
            code = ERROR_NOT_ENOUGH_MEMORY;
        }
        if (code != ERROR_SUCCESS) loaded_ = false;  // drop what could not be written
    }
    batchDirty_ = false;
    batchAbandoned_ = false;
    ::close(batchLockFd_);
    batchLockFd_ = -1;
    return code;
}
