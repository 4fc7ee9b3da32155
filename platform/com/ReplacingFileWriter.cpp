#include "platform/com/ReplacingFileWriter.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/com/RegularFileText.h"

namespace {

// Symbolic links followed before giving up, as the system's own limit for a path.
constexpr int kMaxLinks = 40;
// Writers alive at once whose temporary files a signal removes; more are still removed by their writers.
constexpr int kLiveSlots = 64;

// A temporary file that a signal may have to remove. state: 0 free, 1 being filled in, 2 live.
struct LiveSlot {
    std::atomic<int> state{0};
    char path[PATH_MAX]{};
};

LiveSlot liveSlots[kLiveSlots];

// The signals whose default action ends the process, and which a handler can catch before it does: asked for
// (SIGINT, SIGTERM) or a crash (a crash from a stack overflow cannot run the handler and leaves its
// temporary, as SIGKILL does). Each one's earlier action is passed the signal after the temporaries are gone.
struct CaughtSignal {
    int number;
    struct sigaction previous;
};
CaughtSignal caughtSignals[] = {{SIGINT, {}}, {SIGTERM, {}}, {SIGSEGV, {}}, {SIGBUS, {}},
                                {SIGFPE, {}}, {SIGILL, {}},  {SIGABRT, {}}};

void PassOn(int signal, const struct sigaction& previous, siginfo_t* info, void* context) {
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN &&
               previous.sa_handler != nullptr) {
        previous.sa_handler(signal);
    } else {
        // A crash signal raised again here is blocked until the handler returns; the faulting instruction
        // then runs again and meets the default action.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
}

void OnSignal(int signal, siginfo_t* info, void* context) {
    const int saved = errno;
    RemoveLiveTemporaries();
    errno = saved;
    for (const CaughtSignal& caught : caughtSignals) {
        if (caught.number == signal) PassOn(signal, caught.previous, info, context);
    }
}

// A signal the process ignores stays ignored: its temporaries are then not in danger.
void Install(CaughtSignal& caught) {
    struct sigaction current {};
    if (::sigaction(caught.number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    struct sigaction handler {};
    handler.sa_sigaction = &OnSignal;
    handler.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&handler.sa_mask);
    ::sigaction(caught.number, &handler, &caught.previous);
}

void InstallSignalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (CaughtSignal& caught : caughtSignals) Install(caught);
    });
}

// Holds the caught signals back while a temporary file is created and recorded, so that none arrives while
// the file exists but its handler does not know it yet.
class SignalsHeld {
  public:
    SignalsHeld() {
        InstallSignalHandlers();
        sigset_t held;
        sigemptyset(&held);
        for (const CaughtSignal& caught : caughtSignals) sigaddset(&held, caught.number);
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

int TrackTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    InstallSignalHandlers();
    for (int i = 0; i < kLiveSlots; ++i) {
        int expected = 0;
        if (!liveSlots[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(liveSlots[i].path, path.c_str(), path.size() + 1);
        liveSlots[i].state.store(2);
        return i;
    }
    return -1;
}

void ForgetTemporary(int slot) {
    if (slot >= 0 && slot < kLiveSlots) liveSlots[slot].state.store(0);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The link's text, relative links taken from the link's own folder.
std::string LinkTarget(const std::string& link) {
    std::string text(4096, '\0');
    const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) return {};
    text.resize(static_cast<std::size_t>(length));
    if (text.front() == '/') return text;
    return FolderOf(link) + "/" + text;
}

// The mode a new file gets from open(..., 0666): the process's umask applied.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The replaced file's owner where the system lets us; a file that is ours already needs nothing.
void KeepOwner(int fd, const struct stat& existing) {
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) return;
    if (mine.st_uid == existing.st_uid && mine.st_gid == existing.st_gid) return;
    if (::fchown(fd, existing.st_uid, existing.st_gid) == 0) return;
    // Not allowed to give the file away: the group may still be kept, being one of ours.
    [[maybe_unused]] const int kept = ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
}

}  // namespace

void InstallTemporaryCleanup() noexcept {
    InstallSignalHandlers();
}

void RemoveLiveTemporaries() noexcept {
    for (LiveSlot& slot : liveSlots) {
        if (slot.state.load() == 2) ::unlink(slot.path);
    }
}

std::string ReplacingFileWriter::ResolveLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string next = LinkTarget(path);
        if (next.empty()) return path;
        path = std::move(next);
    }
    return path;
}

bool ReplacingFileWriter::Fail(std::string_view what, int error) {
    error_ = std::string(what) + " \"" + target_ + "\": " + std::strerror(error);
    errorNumber_ = error;
    Discard();
    return false;
}

bool ReplacingFileWriter::Refuse(const std::string& reason) {
    error_ = "cannot write \"" + target_ + "\": " + reason;
    errorNumber_ = 0;
    Discard();
    return false;
}

bool ReplacingFileWriter::CheckDestination() {
    struct stat info {};
    if (::lstat(destination_.c_str(), &info) != 0) return true;  // a new file; its folder is judged later
    if (S_ISDIR(info.st_mode)) return Fail("cannot create", EISDIR);
    const std::string named = destination_ == target_ ? "it" : "\"" + destination_ + "\"";
    if (!S_ISREG(info.st_mode))
        return Refuse(named + " is " + FileKindName(info.st_mode) + ", not a regular file");
    if ((info.st_mode & 0222) == 0 || (::access(destination_.c_str(), W_OK) != 0 && errno == EACCES))
        return Refuse(named + " is read-only");
    return true;
}

bool ReplacingFileWriter::CheckInputs(const std::vector<std::string>& inputs) {
    struct stat destination {};
    if (::stat(destination_.c_str(), &destination) != 0) return true;
    for (const std::string& input : inputs) {
        struct stat info {};
        if (input.empty() || ::stat(input.c_str(), &info) != 0 || !SameFile(info, destination)) continue;
        return Refuse("it is the input \"" + input + "\" of this run, which is not replaced");
    }
    return true;
}

bool ReplacingFileWriter::Open(const std::string& target, const std::vector<std::string>& inputs) {
    Discard();
    target_ = target;
    error_.clear();
    errorNumber_ = 0;
    if (target_.empty()) return Refuse("a file needs a name");
    if (target_.back() == '/') return Fail("cannot create", EISDIR);
    destination_ = ResolveLinks(target_);
    if (!CheckDestination() || !CheckInputs(inputs)) return false;
    // A short name of its own, so that any target name the folder accepts also works for the temporary file.
    std::string name = FolderOf(destination_) + "/.ncgp-XXXXXX";
    const SignalsHeld held;
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return Fail("cannot create", errno);
    temporary_ = std::move(name);
    slot_ = TrackTemporary(temporary_);
    return true;
}

bool ReplacingFileWriter::Write(std::string_view data) {
    if (fd_ < 0) return Refuse("the file is not open");
    while (!data.empty()) {
        const ssize_t written = ::write(fd_, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return Fail("cannot write", errno);
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool ReplacingFileWriter::Commit() {
    if (fd_ < 0) return Refuse("the file is not open");
    struct stat existing {};
    const bool replaces = ::stat(destination_.c_str(), &existing) == 0;
    if (replaces) KeepOwner(fd_, existing);
    // The mode after the owner: changing the owner may clear set-user-ID bits.
    if (::fchmod(fd_, replaces ? existing.st_mode & 07777 : NewFileMode()) != 0)
        return Fail("cannot create", errno);
    // On disk before the rename, so that a crash leaves the old file or the whole new one.
    if (::fsync(fd_) != 0) return Fail("cannot write", errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Fail("cannot write", errno);
    if (::rename(temporary_.c_str(), destination_.c_str()) != 0) return Fail("cannot create", errno);
    ForgetTemporary(slot_);
    slot_ = -1;
    temporary_.clear();
    SyncFolder(FolderOf(destination_));
    return true;
}

bool ReplacingFileWriter::Replace(const std::string& target, std::string_view data) {
    return Open(target) && Write(data) && Commit();
}

void ReplacingFileWriter::Discard() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    ForgetTemporary(slot_);
    slot_ = -1;
    temporary_.clear();
}
