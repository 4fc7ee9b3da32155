// The map document file under ncgp runs keeping layers in it: concurrent runs lose no layer and judge the
// same name once, the file keeps its mode, its link and the members it has that ncgp does not know, and
// names of files that are not documents (a device, a FIFO, a huge file) or a place too small fail clearly.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "nlohmann/json.hpp"
#include "tests/layer_tools/NcgpProcess.h"
#include "tests/layer_tools/ToolValues.h"

#ifdef NCGP_EXECUTABLE

namespace {

namespace fs = std::filesystem;
using layer_tools_test::FileBytes;
using layer_tools_test::Fixture;
using layer_tools_test::Quoted;
using nlohmann::json;

struct Outcome {
    int status = -1;
    std::string err;
};

class NcgpMapDocumentFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("layer-tools-mapfile-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    // The shell command of one run keeping the layer `name` in map, with a registry shared by the test.
    std::string KeepCommand(const std::string& map, const std::string& name,
                            const std::string& options) const {
        return "NCGP_REGISTRY=" + Quoted(Path("registry.json")) + " " + Quoted(NCGP_EXECUTABLE) + " --map " +
               Quoted(map) + " " + options + " run MakeNetCDFRasterLayer " +
               Quoted(Fixture("latlon_time_depth.nc")) + " temp lon lat " + Quoted(name) + " >/dev/null";
    }

    // Runs the shell text, prefix first (shell settings for the run), with stderr kept.
    Outcome Shell(const std::string& command, const std::string& prefix = {}) const {
        const std::string err = Path("stderr");
        const int raw = std::system((prefix + command + " 2>" + Quoted(err)).c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, FileBytes(err)};
    }

    Outcome Keep(const std::string& map, const std::string& name, const std::string& options = {}) const {
        return Shell(KeepCommand(map, name, options));
    }

    // Runs keeping each of the names in map, all at the same time.
    std::vector<Outcome> KeepTogether(const std::string& map, const std::vector<std::string>& names) const {
        std::string script;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string base = Path("run" + std::to_string(i));
            script += "(" + KeepCommand(map, names[i], {}) + " 2>" + Quoted(base + ".err") + "; echo $? >" +
                      Quoted(base + ".status") + ") & ";
        }
        EXPECT_EQ(std::system((script + "wait").c_str()), 0);
        std::vector<Outcome> outcomes;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string base = Path("run" + std::to_string(i));
            outcomes.push_back({std::stoi("0" + FileBytes(base + ".status")), FileBytes(base + ".err")});
        }
        return outcomes;
    }

    static std::vector<std::string> LayerNames(const std::string& map) {
        const json document = json::parse(FileBytes(map), nullptr, false);
        std::vector<std::string> names;
        if (!document.is_object()) return {"(not a document)"};
        for (const json& layer : document.value("layers", json::array()))
            names.push_back(layer.value("name", ""));
        std::sort(names.begin(), names.end());
        return names;
    }

    static mode_t Mode(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }

    fs::path folder_;
};

TEST_F(NcgpMapDocumentFile, PairsOfRunsAtOnceLoseNoLayer) {
    const std::string map = Path("map.json");
    std::vector<std::string> expected;
    for (int pair = 0; pair < 20; ++pair) {
        const std::vector<std::string> names = {"a" + std::to_string(pair), "b" + std::to_string(pair)};
        for (const Outcome& outcome : KeepTogether(map, names)) EXPECT_EQ(outcome.status, 0) << outcome.err;
        expected.insert(expected.end(), names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(LayerNames(map), expected) << "pair " << pair;
    }
}

TEST_F(NcgpMapDocumentFile, OfTwoRunsKeepingOneNameExactlyOneWins) {
    const std::string map = Path("map.json");
    for (int round = 0; round < 5; ++round) {
        fs::remove(map);
        std::vector<Outcome> outcomes = KeepTogether(map, {"same", "same"});
        std::sort(outcomes.begin(), outcomes.end(),
                  [](const Outcome& a, const Outcome& b) { return a.status < b.status; });
        EXPECT_EQ(outcomes[0].status, 0) << outcomes[0].err;
        EXPECT_EQ(outcomes[1].status, 1) << outcomes[1].err;
        EXPECT_NE(outcomes[1].err.find("already keeps a layer \"same\" (--overwrite replaces it)"),
                  std::string::npos)
            << outcomes[1].err;
        EXPECT_EQ(LayerNames(map), std::vector<std::string>{"same"});
    }
}

TEST_F(NcgpMapDocumentFile, TheFileKeepsItsModeItsLinkAndWhatNcgpDoesNotKnow) {
    const std::string map = Path("map.json");
    ASSERT_EQ(Keep(map, "first").status, 0);
    json document = json::parse(FileBytes(map));
    document["comment"] = "written by hand";
    document["layers"][0]["note"] = {{"by", "someone else"}};
    std::ofstream(map) << document.dump(2);
    ASSERT_EQ(::chmod(map.c_str(), 0600), 0);
    fs::create_symlink("map.json", folder_ / "link.json");

    const Outcome kept = Keep(Path("link.json"), "second");
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.json"));
    EXPECT_EQ(LayerNames(map), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Mode(map), 0600u);
    const json after = json::parse(FileBytes(map));
    EXPECT_EQ(after["comment"], "written by hand");
    EXPECT_EQ(after["layers"][0]["note"]["by"], "someone else");

    ASSERT_EQ(::chmod(map.c_str(), 0444), 0);
    const std::string before = FileBytes(map);
    const Outcome refused = Keep(map, "third");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("cannot write \"" + map + "\": it is read-only"), std::string::npos)
        << refused.err;
    EXPECT_EQ(FileBytes(map), before);
    EXPECT_EQ(Mode(map), 0444u);
}

TEST_F(NcgpMapDocumentFile, ANameThatIsNoDocumentFailsAtOnce) {
    ASSERT_EQ(::mkfifo(Path("fifo.json").c_str(), 0600), 0);
    // Sparse: over the size limit without taking the space.
    { std::ofstream(Path("huge.json")); }
    fs::resize_file(Path("huge.json"), (std::uintmax_t{64} << 20) + 1);
    struct Case {
        std::string map;
        std::string reason;
    };
    const Case cases[] = {
        {"/dev/zero", "it is a character device, not a regular file"},
        {Path("fifo.json"), "it is a FIFO, not a regular file"},
        {Path("huge.json"), "it is larger than 64 MiB"},
    };
    ASSERT_EQ(Keep(Path("warm-up.json"), "x").status, 0);  // registers the module, outside the timing
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const Outcome outcome = Shell(KeepCommand(c.map, "layer", {}), "timeout 20 env ");
        // A run blocked on the FIFO would last until the timeout; a start-up on a loaded machine under the
        // sanitizers can take more than a second.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.map;
        EXPECT_EQ(outcome.status, 1) << c.map;
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
    }
    EXPECT_TRUE(fs::is_fifo(Path("fifo.json")));
}

TEST_F(NcgpMapDocumentFile, ASaveThatDoesNotFitSaysWhyAndLeavesNoTemporary) {
    const std::string map = Path("map.json");
    ASSERT_EQ(Keep(map, "first").status, 0);
    const std::string before = FileBytes(map);
    // A file size limit below the document's size stands for a full disk; SIGXFSZ ignored, the write fails.
    const Outcome outcome = Shell(KeepCommand(map, "second", {}), "trap '' XFSZ; ulimit -f 1; ");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("cannot write \"" + map + "\": File too large"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(FileBytes(map), before);
    for (const auto& entry : fs::directory_iterator(folder_))
        EXPECT_EQ(entry.path().filename().string().rfind(".ncgp-", 0), std::string::npos) << entry.path();
}

}  // namespace

#endif
