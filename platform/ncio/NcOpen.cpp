#include "platform/ncio/NcOpen.h"

#include <fcntl.h>
#include <netcdf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/com/RegularFileText.h"
#include "platform/ncio/ClassicHeaderCheck.h"
#include "platform/ncio/NcLock.h"
#include "platform/ncio/NetCDFOpenMemo.h"
#include "platform/ncio/UrlFailure.h"

namespace ncio {
namespace {
int OpenFlags(NcMode mode) {
    switch (mode) {
        case NcMode::Read:
            break;
    }
    return NC_NOWRITE;
}

// NetCDF-C sizes each variable's chunk cache from the process-wide setting in force at the open; the setting
// is put back once the open is done. Made under NcLock, so that no other open sees the change.
class HeaderOnlyChunkCache {
  public:
    explicit HeaderOnlyChunkCache(NcKeep keep) {
        if (keep != NcKeep::Header) return;
        changed_ = nc_get_chunk_cache(&size_, &elements_, &preemption_) == NC_NOERR &&
                   nc_set_chunk_cache(0, 0, preemption_) == NC_NOERR;
    }
    ~HeaderOnlyChunkCache() {
        if (changed_) nc_set_chunk_cache(size_, elements_, preemption_);
    }
    HeaderOnlyChunkCache(const HeaderOnlyChunkCache&) = delete;
    HeaderOnlyChunkCache& operator=(const HeaderOnlyChunkCache&) = delete;

  private:
    bool changed_ = false;
    std::size_t size_ = 0;
    std::size_t elements_ = 0;
    float preemption_ = 0;
};

NcHandle OpenWithNetCDF(const std::string& text, NcMode mode, NcKeep keep,
                        std::shared_ptr<const ClassicHeader> header) {
    NcLock lock;
    const HeaderOnlyChunkCache cache(keep);
    int ncid = -1;
    const int status = nc_open(text.c_str(), OpenFlags(mode), &ncid);
    if (status != NC_NOERR) throw NcOpenError(status, text, nc_strerror(status));
    return NcHandle(ncid, text, std::move(header));
}

// Refuses a path that leads (links followed) to anything but a regular file: NetCDF-C would wait forever on a
// FIFO and read a device without end. The path is examined before it is opened, so that no device is opened,
// then opened without blocking and its descriptor examined, in case something else was put in its place
// meanwhile. A path that cannot be examined goes on to NetCDF-C, which says why.
void RefuseSpecialFile(const std::string& path) {
    const auto refuse = [&](mode_t mode) {
        throw NcOpenError(NC_NOERR, path,
                          std::string("it is ") + FileKindName(mode) + ", not a regular file");
    };
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return;
    if (!S_ISREG(info.st_mode)) refuse(info.st_mode);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return;
    const bool examined = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (examined && !S_ISREG(info.st_mode)) refuse(info.st_mode);
}

// URLs that failed to open in this process, with the reason. A tool validates and then runs, opening its
// input more than once: a server that does not answer would cost its whole wait again each time.
class FailedUrls {
  public:
    std::optional<std::string> Find(const std::string& url) {
        std::lock_guard<std::mutex> guard(mutex_);
        const auto found = reasons_.find(url);
        if (found == reasons_.end()) return std::nullopt;
        return found->second;
    }
    void Add(const std::string& url, const std::string& reason) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (reasons_.size() >= kCapacity) reasons_.clear();
        reasons_.emplace(url, reason);
    }

  private:
    static constexpr std::size_t kCapacity = 256;
    std::mutex mutex_;
    std::map<std::string, std::string> reasons_;
};

FailedUrls& UrlMemo() {
    static FailedUrls memo;
    return memo;
}

// A URL goes to NetCDF-C's DAP client; its settings bound the wait (DapClientSettings). Messages name the URL
// without its credentials.
NcHandle OpenUrl(const NcSource& source, NcMode mode) {
    if (auto earlier = UrlMemo().Find(source.Text())) throw NcOpenError(NC_EIO, source.Shown(), *earlier);
    int ncid = -1;
    int status = NC_NOERR;
    {
        NcLock lock;
        status = nc_open(source.Text().c_str(), OpenFlags(mode), &ncid);
    }
    if (status != NC_NOERR) {
        const std::string reason = UrlFailureReason(status, source.Shown());
        UrlMemo().Add(source.Text(), reason);
        throw NcOpenError(status, source.Shown(), reason);
    }
    return NcHandle(ncid, source.Shown());
}

NcHandle OpenFile(const std::string& path, NcMode mode, NcKeep keep) {
    RefuseSpecialFile(path);
    if (auto earlier = NetCDFOpenMemo::EarlierFailure(path)) throw NcOpenError(NC_NOERR, path, *earlier);
    std::optional<ClassicHeader> header;
    if (auto problem = ClassicHeaderCheck::Check(path, keep == NcKeep::Nothing ? nullptr : &header)) {
        NetCDFOpenMemo::RecordFailure(path, *problem);
        throw NcOpenError(NC_NOERR, path, *problem);
    }
    std::shared_ptr<const ClassicHeader> shared;
    if (header) shared = std::make_shared<const ClassicHeader>(std::move(*header));
    if (shared && keep == NcKeep::Header && !shared->NotPlain()) return NcHandle(-1, path, std::move(shared));
    try {
        return OpenWithNetCDF(path, mode, keep, std::move(shared));
    } catch (const NcOpenError& e) {
        NetCDFOpenMemo::RecordFailure(path, e.Reason());
        throw;
    }
}
}  // namespace

NcOpenError::NcOpenError(int status, const std::string& source, const std::string& reason)
    : std::runtime_error(source + ": " + reason), status_(status), reason_(reason) {}

NcHandle NcOpen(const NcSource& source, NcMode mode, NcKeep keep) {
    if (source.IsUrl()) return OpenUrl(source, mode);
    return OpenFile(source.Text(), mode, keep);
}

}  // namespace ncio
