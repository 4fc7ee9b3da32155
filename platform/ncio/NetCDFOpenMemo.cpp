/*
 * Keeps the failure texts in a map keyed by file identity, beside a queue of the same keys in
 * order of arrival; one mutex guards both. Each call examines the path anew before it takes the
 * lock, so the answer concerns the file as it is at that moment.
 */
#include "platform/ncio/NetCDFOpenMemo.h"

#include <sys/stat.h>

#include <deque>
#include <map>
#include <mutex>
#include <tuple>

namespace {
using FileIdentity = std::tuple<dev_t, ino_t, off_t, long long, long>;

// stat follows links, so two paths to one file share one entry.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, static_cast<long long>(info.st_mtim.tv_sec),
                        info.st_mtim.tv_nsec};
}

struct Memo {
    std::mutex lock;
    std::map<FileIdentity, std::string> failures;
    std::deque<FileIdentity> oldestFirst;
};

Memo& TheMemo() {
    static Memo memo;
    return memo;
}
}  // namespace

namespace ncio {

std::optional<std::string> NetCDFOpenMemo::EarlierFailure(const std::string& path) {
    const auto identity = IdentityOf(path);
    if (!identity) return std::nullopt;
    Memo& memo = TheMemo();
    std::lock_guard guard(memo.lock);
    const auto found = memo.failures.find(*identity);
    if (found == memo.failures.end()) return std::nullopt;
    // The text is copied while the lock is held, so a later eviction cannot touch what the caller
    // got.
    return found->second;
}

void NetCDFOpenMemo::RecordFailure(const std::string& path, const std::string& text) {
    const auto identity = IdentityOf(path);
    if (!identity) return;
    Memo& memo = TheMemo();
    std::lock_guard guard(memo.lock);
    // A file already known is not queued again; a second key in the queue would let the map and
    // the queue drift apart.
    if (!memo.failures.emplace(*identity, text).second) return;
    memo.oldestFirst.push_back(*identity);
    // Tested after the push: the 1025th distinct failure drops the first.
    if (memo.oldestFirst.size() > kCapacity) {
        memo.failures.erase(memo.oldestFirst.front());
        memo.oldestFirst.pop_front();
    }
}

}  // namespace ncio
