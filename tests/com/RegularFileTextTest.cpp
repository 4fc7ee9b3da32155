/*
 * Builds one folder of awkward paths and reads each with a 1024-byte limit, checking the returned
 * errno value, the wording of the problem and that the call came back within a second.
 */
#include "platform/com/RegularFileText.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Names that must fail at once, neither blocking (a FIFO without a writer) nor reading without end.
TEST(RegularFileText, OnlyARegularFileWithinTheLimitIsRead) {
    const fs::path folder = fs::temp_directory_path() / ("ncgp-regular-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::ofstream(folder / "small.json") << "{}";
    // With 2048 bytes this is twice the limit passed below, so it must give EFBIG, while the two
    // bytes of small.json fit.
    std::ofstream(folder / "large.json") << std::string(2048, ' ');
    struct Case {
        std::string path;
        int error;
        std::string problem;
    };
    // An error of 0 stands for success; the other rows pair the expected errno value with a part
    // of the message.
    const Case cases[] = {
        {"/dev/zero", EINVAL, "it is a character device, not a regular file"},
        {(folder / "fifo").string(), EINVAL, "it is a FIFO, not a regular file"},
        {folder.string(), EINVAL, "it is a folder, not a regular file"},
        {(folder / "large.json").string(), EFBIG, "it is larger than"},
        {(folder / "missing.json").string(), ENOENT, "No such file or directory"},
        {(folder / "small.json").string(), 0, ""},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        std::string text, problem;
        EXPECT_EQ(ReadRegularFile(c.path, 1024, &text, &problem), c.error) << c.path;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.path;
        if (c.error == 0) {
            EXPECT_EQ(text, "{}");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
    fs::remove_all(folder);
}

}  // namespace
