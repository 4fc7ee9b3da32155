// `ncgp run DescribeNetCDFFile big.nc out.md` stopped by a signal while the description file is being
// written: the output is never left half-written. The description goes to a temporary file beside out.md that
// is renamed over it only when complete, so out.md is either absent or, when it existed before, exactly as it
// was. SIGTERM and the crash signals remove the temporary file on their way out; SIGKILL cannot, and leaves a
// hidden ".ncgp-XXXXXX" that cannot be taken for the output.

#include <fcntl.h>
#include <netcdf.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/describe/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Enough variables, each with its attributes, that describing them takes a good part of a second.
constexpr int kVariables = 40000;

void Check(int status) {
    ASSERT_EQ(status, NC_NOERR) << nc_strerror(status);
}

void MakeBigFile(const std::string& path) {
    int ncid = -1, dim = -1;
    Check(nc_create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &ncid));
    Check(nc_def_dim(ncid, "x", 2, &dim));
    for (int i = 0; i < kVariables; ++i) {
        const std::string name = "variable_" + std::to_string(i);
        const std::string longName = "the variable numbered " + std::to_string(i);
        int var = -1;
        Check(nc_def_var(ncid, name.c_str(), NC_INT, 1, &dim, &var));
        Check(nc_put_att_text(ncid, var, "long_name", longName.size(), longName.c_str()));
        Check(nc_put_att_text(ncid, var, "units", 1, "m"));
    }
    Check(nc_enddef(ncid));
    Check(nc_close(ncid));
}

bool IsTemporary(const fs::path& entry) {
    return entry.filename().string().rfind(".ncgp-", 0) == 0;
}

bool HasTemporary(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (IsTemporary(entry.path())) return true;
    }
    return false;
}

// Starts ncgp without a core dump, its output thrown away.
pid_t StartNcgp(const std::vector<std::string>& arguments, const std::string& registry) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(NCGP_EXECUTABLE));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string setting = "NCGP_REGISTRY=" + registry;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::putenv(const_cast<char*>(setting.c_str()));
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

struct Outcome {
    bool signalledMidWrite = false;
    int status = 0;
};

// Sends the signal once the temporary file appears: the description is then being written.
Outcome StopMidWrite(pid_t pid, const fs::path& folder, int signal) {
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        if (HasTemporary(folder)) {
            outcome.signalledMidWrite = ::kill(pid, signal) == 0;
            break;
        }
        if (::waitpid(pid, &outcome.status, WNOHANG) == pid) return outcome;  // finished first
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!outcome.signalledMidWrite) ::kill(pid, SIGKILL);
    ::waitpid(pid, &outcome.status, 0);
    return outcome;
}

}  // namespace

TEST(DescribeCrashMidRun, AStoppedRunLeavesNoHalfWrittenOutput) {
    ScratchFolder scratch;
    const fs::path inputs = scratch.Path() / "inputs", outputs = scratch.Path() / "outputs";
    fs::create_directories(inputs);
    fs::create_directories(outputs);
    const std::string big = (inputs / "big.nc").string();
    MakeBigFile(big);
    const std::string registry = (inputs / "registry.json").string();
    const std::string out = (outputs / "out.md").string();
    const std::string before = "# An earlier description\n";

    for (const int signal : {SIGKILL, SIGSEGV, SIGTERM}) {
        for (const bool existed : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (existed ? ", out.md there before" : ""));
            for (const auto& entry : fs::directory_iterator(outputs)) fs::remove(entry.path());
            if (existed) std::ofstream(out, std::ios::binary) << before;

            const pid_t pid = StartNcgp({"--overwrite", "run", "DescribeNetCDFFile", big, out}, registry);
            ASSERT_GT(pid, 0);
            const Outcome outcome = StopMidWrite(pid, outputs, signal);
            ASSERT_TRUE(outcome.signalledMidWrite) << "the run ended before its output was being written";
            if (signal == SIGSEGV) {
                // The crash goes on to the handler the process had: the default one ends it by the signal, a
                // sanitizer's reports the crash and exits or aborts.
                EXPECT_FALSE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0);
            } else {
                ASSERT_TRUE(WIFSIGNALED(outcome.status)) << "exit status " << WEXITSTATUS(outcome.status);
                EXPECT_EQ(WTERMSIG(outcome.status), signal);
            }

            if (existed) {
                EXPECT_EQ(ReadWholeFile(out), before);
            } else {
                EXPECT_FALSE(fs::exists(out));
            }
            for (const auto& entry : fs::directory_iterator(outputs)) {
                if (entry.path() == out) continue;
                EXPECT_EQ(signal, SIGKILL) << "left behind: " << entry.path();
                EXPECT_TRUE(IsTemporary(entry.path())) << "left behind: " << entry.path();
            }
        }
    }
}
