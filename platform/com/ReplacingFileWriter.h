#pragma once
// Writes a file by replacing it whole: the bytes go to a temporary file beside the file replaced (a short
// mkstemp name in its folder) that is flushed to disk and renamed over it only by Commit, then the folder is
// flushed too. A writer that ends without Commit, fails, or whose process is stopped by SIGINT or SIGTERM
// or crashes (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) removes its temporary file. Only SIGKILL (or a crash
// that cannot run a handler) leaves it: a hidden name (".ncgp-" and six characters) never taken for the
// target.
//
// The file replaced is the end of the chain of symbolic links the target starts, so a link keeps working and
// its target gets the new content. It keeps its mode and, as far as the system allows, its owner; a new file
// gets the mode open(..., 0666) would give it. Open refuses, naming the path: anything but a regular file
// (folder, FIFO, device, socket), a file without write permission ("is read-only"), and a file that is one of
// the run's inputs (same device and inode, links followed). Failures give a text naming the target (never the
// temporary file) and the system's reason, and the errno value it came from.

#include <string>
#include <string_view>
#include <vector>

class ReplacingFileWriter {
  public:
    ReplacingFileWriter() = default;
    ~ReplacingFileWriter() { Discard(); }
    ReplacingFileWriter(const ReplacingFileWriter&) = delete;
    ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

    // Checks the target (UTF-8) against the rules above and creates the temporary file. inputs are the paths
    // the run reads, which the target must not be.
    bool Open(const std::string& target, const std::vector<std::string>& inputs = {});
    bool Write(std::string_view data);
    // Puts the written bytes in place of the target.
    bool Commit();
    // Removes the temporary file, if any; the target stays as it was.
    void Discard() noexcept;

    // The whole file in one step: Open, Write, Commit.
    bool Replace(const std::string& target, std::string_view data);

    const std::string& Error() const { return error_; }
    // The errno value behind the last failure (0 when it has none, e.g. a refused target).
    int ErrorNumber() const { return errorNumber_; }
    const std::string& Target() const { return target_; }
    // The temporary file while open (empty otherwise), for a library that writes the file by path itself;
    // Commit then flushes and renames what it wrote.
    const std::string& TemporaryPath() const { return temporary_; }

    // Where writing to path lands: path itself or the end of its chain of symbolic links. A chain that
    // cannot be followed ends at the last name reached.
    static std::string ResolveLinks(std::string path);

  private:
    bool Fail(std::string_view what, int error);
    bool Refuse(const std::string& reason);
    bool CheckDestination();
    bool CheckInputs(const std::vector<std::string>& inputs);

    std::string target_;
    std::string destination_;
    std::string temporary_;
    int fd_ = -1;
    int slot_ = -1;
    std::string error_;
    int errorNumber_ = 0;
};

// Removes the temporary files of every writer of the process that has not finished. Uses only
// async-signal-safe calls, so a signal handler may call it (the writers' own handler of the signals above
// does, before passing the signal on).
void RemoveLiveTemporaries() noexcept;

// Installs the writers' handler of SIGINT and SIGTERM now rather than at the first write, so that a program
// which sets handlers of its own for a while (and restores them after) finds it in place and passes signals
// on.
void InstallTemporaryCleanup() noexcept;
