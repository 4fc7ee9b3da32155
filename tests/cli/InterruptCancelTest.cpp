// Ctrl-C during a run cancels it through the cancel tracker instead of ending the process.

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "cli/InterruptCancel.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GpIds.h"
#include "platform/runtime/ClassTable.h"

TEST(InterruptCancel, AnInterruptCancelsTheTrackedRun) {
    ComPtr<ITrackCancel> tracker;
    ASSERT_EQ(AfCreateInstance(CLSID_TrackCancel, tracker.Put()), S_OK);
    tracker->PutCheckTime(0);
    VARIANT_BOOL goOn = VARIANT_FALSE;
    {
        ncgp::InterruptCancel guard(tracker.Get());
        ASSERT_EQ(tracker->Continue(&goOn), S_OK);
        EXPECT_EQ(goOn, VARIANT_TRUE);
        std::raise(SIGINT);
        tracker->Continue(&goOn);
        EXPECT_EQ(goOn, VARIANT_FALSE);
    }
    // Outside a run the interrupt has its usual meaning again.
    EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);
}

// A second Ctrl-C does not wait for the run: the cleanup runs and the process ends by the signal.
TEST(InterruptCancel, ASecondInterruptCleansUpAndEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ComPtr<ITrackCancel> tracker;
            AfCreateInstance(CLSID_TrackCancel, tracker.Put());
            ncgp::InterruptCancel guard(tracker.Get(),
                                        [] { static_cast<void>(write(STDERR_FILENO, "cleaned up", 10)); });
            std::raise(SIGINT);
            std::raise(SIGINT);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "cleaned up");
}

#ifdef NCGP_EXECUTABLE

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Starts ncgp with its registry in `folder` and its standard error in folder/err.
pid_t StartNcgp(const fs::path& folder, const std::vector<std::string>& arguments) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setenv("NCGP_REGISTRY", (folder / "registry.json").c_str(), 1);
    const int out = open((folder / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((folder / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(NCGP_EXECUTABLE)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(NCGP_EXECUTABLE, argv.data());
    _exit(127);
}

// The exit status, or -1 when the process has not ended within `limit` (it is then killed).
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    int raw = 0;
    while (waitpid(pid, &raw, WNOHANG) == 0) {
        if (Clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

// The statistics of the new layer read every block of a 64 GiB variable, showing their progress; Ctrl-C
// while they run ends the run at once, and the map document does not keep the layer.
TEST(InterruptCancel, AnInterruptEndsALongRunWithoutKeepingItsLayer) {
    const fs::path folder = fs::temp_directory_path() / ("ncgp-interrupt-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path map = folder / "map.json";
    const pid_t pid =
        StartNcgp(folder, {"--map", map.string(), "run", "MakeNetCDFRasterLayer",
                           NCGP_CLI_FIXTURES "/huge_sparse.nc4", "huge", "x", "y", "huge_layer"});
    ASSERT_GT(pid, 0);
    // Off a terminal, progress shows once the statistics have run a second: the run is then well inside them.
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    while (ReadFile(folder / "err").find("progress:") == std::string::npos && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(kill(pid, SIGINT), 0);
    const auto interrupted = Clock::now();
    const int status = WaitFor(pid, std::chrono::seconds(10));
    const auto took = Clock::now() - interrupted;
    const std::string err = ReadFile(folder / "err");
    EXPECT_TRUE(status == 1 || status == 130) << status << "\n" << err;
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_NE(err.find("cancelled"), std::string::npos) << status << "\n" << err << ReadFile(folder / "out");
    EXPECT_EQ(ReadFile(map).find("huge_layer"), std::string::npos);
    fs::remove_all(folder);
}

#endif
