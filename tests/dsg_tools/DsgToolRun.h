/*
 * Runs command lines through the shell with both output streams sent to files in a folder of the
 * test's own, and turns ogrinfo's text into rows that a test can compare. Run orders the tool's
 * arguments, Ncgp quotes them and points NCGP_REGISTRY into that folder, and Shell executes the
 * line and collects status and text. Read and HasLayer go through the same Shell, so a later call
 * overwrites the out and err files of an earlier one, while a Result keeps its own copies. SetUp
 * must have made the folder before any of these is called.
 */
#pragma once
// Running a sampling-geometry tool through ncgp as a user runs it, and reading its outputs back with ogrinfo:
// the fixture class of the end-to-end tests of the time-series, profile and trajectory tools.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace dsgrun {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a caller may poll for a file that does
// not exist yet.
inline std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::string Fixture(const std::string& name) {
    return std::string(DSG_TOOLS_FIXTURES) + "/" + name;
}

struct Result {
    int status = -1;
    std::string out;
    std::string err;
    std::string All() const { return out + err; }
};

// One row as ogrinfo -al prints it: its fields by name ("(null)" for a null) and its geometry text.
struct Row {
    std::map<std::string, std::string> fields;
    std::string geometry;
    // Gives "(missing)" for a field the layer lacks, which keeps it apart from "(null)", a field
    // that is there without a value. The text is static because a reference to it is returned.
    const std::string& operator[](const std::string& field) const {
        static const std::string missing = "(missing)";
        auto it = fields.find(field);
        return it == fields.end() ? missing : it->second;
    }
};

struct Layer {
    std::string header;  // everything before the first row: geometry type, SRS, field list
    std::vector<Row> rows;
};

inline Layer ParseOgrinfo(const std::string& text) {
    Layer layer;
    std::istringstream in(text);
    bool inRows = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("OGRFeature(", 0) == 0) {
            inRows = true;
            layer.rows.emplace_back();
            continue;
        }
        if (!inRows) {
            layer.header += line + "\n";
            continue;
        }
        // Blank lines and lines without the two-space indent belong to no field or geometry.
        if (line.size() < 3 || line.rfind("  ", 0) != 0) continue;
        const std::string body = line.substr(2);
        const size_t equals = body.find(") = ");
        const size_t open = body.find(" (");
        // In "temp (Real) = 280.5" the name ends at 4 and ") = " stands at 10, so the value starts
        // at 14. "POINT Z (10 50 1.5)" has no ") = " and is taken as the geometry.
        if (equals != std::string::npos && open != std::string::npos && open < equals) {
            layer.rows.back().fields[body.substr(0, open)] = body.substr(equals + 4);
        } else {
            layer.rows.back().geometry = body;
        }
    }
    return layer;
}

class DsgToolEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() / ("ncgp-dsgtool-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        // The name of a parameterised test holds a slash, as in "Name/0", so the path can be two
        // levels deep.
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    Result Shell(const std::string& command) const {
        const std::string full =
            command + " >'" + (folder / "out").string() + "' 2>'" + (folder / "err").string() + "'";
        const int raw = std::system(full.c_str());
        Result result;
        // A command ended by a signal has no exit code and keeps -1, which matches neither success
        // nor an expected failure of 1.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = ReadFile(folder / "out");
        result.err = ReadFile(folder / "err");
        return result;
    }

    Result Ncgp(const std::vector<std::string>& arguments) const {
        std::string command =
            "NCGP_REGISTRY='" + (folder / "registry.json").string() + "' '" NCGP_EXECUTABLE "'";
        // The single quotes keep semicolons, spaces and percent signs from the shell, so
        // "temp;name" arrives as one argument. An argument must not hold a single quote itself.
        for (const std::string& argument : arguments) command += " '" + argument + "'";
        return Shell(command);
    }

    // Options such as --overwrite or --map go before the word "run"; the tool's own values follow
    // its name.
    Result Run(const std::string& tool, const std::vector<std::string>& values,
               const std::vector<std::string>& options = {}) const {
        std::vector<std::string> arguments = options;
        arguments.push_back("run");
        arguments.push_back(tool);
        arguments.insert(arguments.end(), values.begin(), values.end());
        return Ncgp(arguments);
    }

    // The layer as ogrinfo reads it; an empty layer when ogrinfo cannot open it.
    Layer Read(const fs::path& dataset, const std::string& layer) const {
        const Result result =
            Shell("'" OGRINFO_EXECUTABLE "' -ro -al '" + dataset.string() + "' '" + layer + "'");
        if (result.status != 0) return {};
        return ParseOgrinfo(result.out);
    }

    bool HasLayer(const fs::path& dataset, const std::string& layer) const {
        const Result result =
            Shell("'" OGRINFO_EXECUTABLE "' -ro -so '" + dataset.string() + "' '" + layer + "'");
        return result.status == 0 && result.out.find("Layer name: " + layer) != std::string::npos;
    }

    fs::path folder;
};

}  // namespace dsgrun
