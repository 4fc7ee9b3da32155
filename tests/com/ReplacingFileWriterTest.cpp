/*
 * Drives ReplacingFileWriter against real files to show that a target changes as a whole or stays
 * as it was. A fixture gives each of its tests an empty folder, and listing that folder afterwards
 * is how a leftover temporary file shows. Open takes the target and optionally the run's inputs,
 * Write adds content and Commit finishes; Replace does the work in one call. Tests that need
 * signals, limits or crashes run their writer in a child process and judge it by how that process
 * ended, while the parent inspects the folder.
 */
#include "platform/com/ReplacingFileWriter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ReplacingFileWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("ncgp-replace-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string File(const std::string& name) const { return (folder_ / name).string(); }
    void Put(const std::string& name, const std::string& text) const {
        std::ofstream(File(name), std::ios::binary) << text;
    }
    std::string Bytes(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Lists the names directly in the folder, not those in subfolders; a set, so that the order of
    // the directory does not matter.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.insert(entry.path().filename().string());
        return names;
    }
    mode_t Mode(const std::string& name) const {
        struct stat info {};
        EXPECT_EQ(::stat(File(name).c_str(), &info), 0) << name;
        // Drops the file type and keeps the permission, set-id and sticky bits.
        return info.st_mode & 07777;
    }

    fs::path folder_;
};

// A node of the null device of our own, so that a writer that failed to refuse it replaces nothing of the
// system's; a FIFO where device nodes cannot be made.
std::string SpecialNode(const std::string& path) {
    // Making a device node needs privilege, so an ordinary user gets the FIFO; the returned words
    // are the ones the refusal must contain.
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return "a character device";
    EXPECT_EQ(::mkfifo(path.c_str(), 0666), 0);
    return "a FIFO";
}

TEST_F(ReplacingFileWriterTest, RefusesWhatIsNotAWritableRegularFileAndLeavesItAsItWas) {
    Put("input.nc", "CDF\x01 the input");
    Put("readonly.md", "kept");
    // Root can normally open a 0444 file for writing, so under root this refusal has to come from
    // the mode and not from a failed open.
    ASSERT_EQ(::chmod(File("readonly.md").c_str(), 0444), 0);
    const std::string device = SpecialNode(File("device"));
    ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0600), 0);
    fs::create_directory(folder_ / "folder");
    // Relative link targets are resolved from the link's own folder. to-link.md leads through
    // to-input.md to input.nc, so the input must be recognised at the end of two links.
    fs::create_symlink("input.nc", folder_ / "to-input.md");
    fs::create_symlink("to-input.md", folder_ / "to-link.md");
    fs::create_symlink("device", folder_ / "to-device.md");
    struct Case {
        std::string target;
        std::string reason;
    };
    const Case cases[] = {
        {"to-input.md", "it is the input \"" + File("input.nc") + "\" of this run"},
        {"to-link.md", "it is the input \"" + File("input.nc") + "\" of this run"},
        {"input.nc", "it is the input"},
        {"to-device.md", "\"" + File("device") + "\" is " + device + ", not a regular file"},
        {"device", "it is " + device},
        {"fifo", "it is a FIFO, not a regular file"},
        {"folder", "Is a directory"},
        {"readonly.md", "it is read-only"},
    };
    // Taken after the whole set-up, so that the final comparison shows both a temporary file left
    // behind and an entry gone missing.
    const std::set<std::string> before = Entries();
    for (const Case& c : cases) {
        ReplacingFileWriter writer;
        EXPECT_FALSE(writer.Open(File(c.target), {File("input.nc")})) << c.target;
        EXPECT_NE(writer.Error().find("\"" + File(c.target) + "\""), std::string::npos) << writer.Error();
        EXPECT_NE(writer.Error().find(c.reason), std::string::npos) << writer.Error();
    }
    EXPECT_EQ(Bytes("input.nc"), "CDF\x01 the input");
    EXPECT_EQ(Bytes("readonly.md"), "kept");
    EXPECT_EQ(Mode("readonly.md"), 0444u);
    EXPECT_TRUE(fs::is_fifo(folder_ / "fifo"));
    EXPECT_FALSE(fs::is_regular_file(folder_ / "device"));
    EXPECT_EQ(Entries(), before);
}

TEST_F(ReplacingFileWriterTest, AReplacedFileKeepsItsModeAndOwner) {
    Put("private.json", "old");
    ASSERT_EQ(::chmod(File("private.json").c_str(), 0600), 0);
    // Only a privileged process can give a file to another owner; the ids need not belong to an
    // existing account.
    const bool superuser = ::geteuid() == 0;
    if (superuser) {
        ASSERT_EQ(::chown(File("private.json").c_str(), 4321, 4322), 0);
    }
    ReplacingFileWriter writer;
    ASSERT_TRUE(writer.Replace(File("private.json"), "new")) << writer.Error();
    EXPECT_EQ(Bytes("private.json"), "new");
    EXPECT_EQ(Mode("private.json"), 0600u);
    struct stat info {};
    ASSERT_EQ(::stat(File("private.json").c_str(), &info), 0);
    if (superuser) {
        EXPECT_EQ(std::make_pair(info.st_uid, info.st_gid), std::make_pair(4321u, 4322u));
    }
    EXPECT_EQ(Entries(), std::set<std::string>{"private.json"});
}

TEST_F(ReplacingFileWriterTest, AChainOfLinksStaysAndItsEndGetsTheContent) {
    fs::create_directory(folder_ / "real");
    Put("real/map.json", "old");
    fs::create_symlink("real/map.json", folder_ / "first.json");
    // This link is absolute while first.json is relative, so both ways of resolving a link are on
    // the path.
    fs::create_symlink(File("first.json"), folder_ / "second.json");
    ReplacingFileWriter writer;
    ASSERT_TRUE(writer.Replace(File("second.json"), "new")) << writer.Error();
    EXPECT_TRUE(fs::is_symlink(folder_ / "first.json"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "second.json"));
    EXPECT_EQ(Bytes("real/map.json"), "new");
    EXPECT_EQ(Entries(), (std::set<std::string>{"first.json", "real", "second.json"}));
    EXPECT_EQ(fs::directory_iterator(folder_ / "real")->path().filename(), "map.json");
}

// In a child process, so that the limit and the signals stay there; the child's exit status is its
// verdict.
template <class Body>
int InChild(Body body) {
    // The child leaves through _exit, so it neither runs exit handlers nor flushes its copy of the
    // parent's buffers. Objects inside body are destroyed before that, when body returns. The
    // result is the raw wait status, to be taken apart with WIFEXITED and its like.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST_F(ReplacingFileWriterTest, AFullPlaceIsReportedWithTheTargetAndTheReason) {
    Put("map.json", "old");
    const std::string target = File("map.json");
    // Exit codes tell the steps apart: 2 for a failed open, 3 for a write that wrongly succeeded,
    // 4 for another message, 0 for the expected one.
    const int status = InChild([&] {
        // A file size limit stands for a full disk: write fails with EFBIG instead of ENOSPC.
        ::signal(SIGXFSZ, SIG_IGN);
        // 65536 bytes are written against a limit of 4096. SIGXFSZ is ignored above, since its
        // default action would kill the child before write could return EFBIG.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ReplacingFileWriter writer;
        if (!writer.Open(target)) return 2;
        if (writer.Write(std::string(1 << 16, 'x'))) return 3;
        return writer.Error() == "cannot write \"" + target + "\": File too large" ? 0 : 4;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Bytes("map.json"), "old");
    EXPECT_EQ(Entries(), std::set<std::string>{"map.json"});
}

TEST_F(ReplacingFileWriterTest, ASignalledProcessLeavesNoTemporaryFile) {
    for (const int signal : {SIGTERM, SIGINT}) {
        const std::string target = File("out.md");
        // The parent must see a death by the same signal; 3 is reached only if the process
        // outlives raise.
        const int status = InChild([&] {
            ReplacingFileWriter writer;
            if (!writer.Open(target) || !writer.Write(std::string(100000, 'x'))) return 2;
            ::raise(signal);
            return 3;
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(Entries().empty()) << signal;
    }
}

// A crash while a file is being written: a read of a page the process may not read (a fault, not a raised
// signal), and an abort. How the process then ends is up to the handler it had (a sanitizer's reports and
// aborts); the temporary file is gone either way.
TEST_F(ReplacingFileWriterTest, ACrashLeavesNoTemporaryFile) {
    const auto fault = [] {
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // Reading through a volatile pointer keeps the compiler from dropping a load whose value
        // is unused.
        if (page != MAP_FAILED) (void)*static_cast<volatile char*>(page);
    };
    const std::function<void()> crashes[] = {fault, [] { std::abort(); }};
    for (const auto& crash : crashes) {
        const std::string target = File("out.md");
        const int status = InChild([&] {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ReplacingFileWriter writer;
            if (!writer.Open(target) || !writer.Write(std::string(100000, 'x'))) return 2;
            crash();
            return 3;
        });
        // Accepts any ending but 2 (the writer did not get going) and 3 (the crash did not
        // happen).
        EXPECT_FALSE(WIFEXITED(status) && (WEXITSTATUS(status) == 2 || WEXITSTATUS(status) == 3)) << status;
        EXPECT_TRUE(Entries().empty());
    }
}

// The handler the process had before the first writer still runs after the clean-up. A fresh process (the
// "threadsafe" style runs the test binary again), as the writers' handler is installed once per process.
TEST(ReplacingFileWriterSignals, TheProcessOwnHandlerRunsAfterTheCleanUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The user id, not the process id, names the folder: the re-run binary has a process id of its
    // own, and parent and child must agree on the folder checked below.
    const fs::path folder = fs::temp_directory_path() / ("ncgp-replace-chain-" + std::to_string(::getuid()));
    fs::create_directories(folder);
    EXPECT_EXIT(
        {
            ::signal(SIGTERM, [](int) { ::_exit(7); });
            ReplacingFileWriter writer;
            if (writer.Open((folder / "out.md").string()) && writer.Write("partial")) ::raise(SIGTERM);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(folder);
}

TEST_F(ReplacingFileWriterTest, RemovingLiveTemporariesLeavesTheTargetAsItWas) {
    Put("out.md", "old");
    ReplacingFileWriter writer;
    ASSERT_TRUE(writer.Open(File("out.md")));
    ASSERT_TRUE(writer.Write("new"));
    // The target and the temporary file, which lies in the same folder as its target until the
    // commit.
    EXPECT_EQ(Entries().size(), 2u);
    RemoveLiveTemporaries();
    EXPECT_EQ(Entries(), std::set<std::string>{"out.md"});
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(Bytes("out.md"), "old");
}

}  // namespace
