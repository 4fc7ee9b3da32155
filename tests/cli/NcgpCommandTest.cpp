// The built ncgp, run as a user would run it, with its registry in a temporary folder: exit status, list and
// help output, first-run registration, usage errors.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "nlohmann/json.hpp"

namespace {

// What one run of ncgp left behind. The status stays -1 when no exit code could be had, a value
// that matches none of the statuses the tests expect.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
    // For messages whose stream does not matter to the test.
    std::string All() const { return out + err; }
};

// A file that is missing or cannot be opened gives an empty string, not an error, so a caller sees
// it as no output.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Blank lines inside the text are kept, but a final newline adds no empty line: "a", a blank line
// and "b" with its newline give three entries.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Gives each test a folder of its own for the registry and the captured output, so that it starts
// in the state of a first run and leaves the user's registry alone. Run and RunTogether start the
// real executable through the shell; RegisteredTools reads the registry file they leave behind,
// without going through ncgp.
class NcgpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep suites that run at the same time apart. The folder
        // is removed before it is made, in case an earlier process with the same id was killed
        // before TearDown.
        folder = std::filesystem::temp_directory_path() /
                 ("ncgp-cli-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path Registry() const { return folder / "registry.json"; }

    // Runs ncgp with the arguments (each quoted for the shell); `environment` holds further NAME=value
    // settings, which may also replace the registry.
    Result Run(const std::vector<std::string>& arguments, const std::string& environment = {}) const {
        // The fixture's registry comes first so that `environment` can replace it: of two
        // assignments to one name before a command, the shell keeps the last. The text may also
        // end in a wrapper such as `timeout 10`, which then starts ncgp. Arguments stand in single
        // quotes and must not contain one themselves.
        std::string command =
            "NCGP_REGISTRY='" + Registry().string() + "' " + environment + " '" NCGP_EXECUTABLE "'";
        for (const std::string& argument : arguments) command += " '" + argument + "'";
        command += " >'" + (folder / "out").string() + "' 2>'" + (folder / "err").string() + "'";
        const int raw = std::system(command.c_str());
        Result result;
        // std::system returns a wait status, which has to be taken apart before it can be compared
        // with an exit code.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = ReadFile(folder / "out");
        result.err = ReadFile(folder / "err");
        // Checked on each call, also where the run is meant to fail: a failure has to be reported
        // by its cause.
        EXPECT_EQ(result.err.find("internal error"), std::string::npos) << result.err;
        return result;
    }

    // Runs ncgp once per argument list, all at the same time, each with its own output files.
    std::vector<Result> RunTogether(const std::vector<std::vector<std::string>>& runs) const {
        std::string script;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::string base = (folder / ("run" + std::to_string(i))).string();
            // Each run is a subshell in the background, so that the processes overlap. Its exit
            // code goes through a file of its own, since the shell line as a whole has only one
            // status to return.
            script += "(NCGP_REGISTRY='" + Registry().string() + "' '" NCGP_EXECUTABLE "'";
            for (const std::string& argument : runs[i]) script += " '" + argument + "'";
            script += " >'" + base + ".out' 2>'" + base + ".err'; echo $? >'" + base + ".status') & ";
        }
        script += "wait";
        // `wait` without operands returns 0 whatever the jobs returned, so this shows that the
        // script ran, not that the runs succeeded; their own statuses are read below.
        EXPECT_EQ(std::system(script.c_str()), 0);
        std::vector<Result> results;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::filesystem::path base = folder / ("run" + std::to_string(i));
            Result result;
            result.status = std::stoi("0" + ReadFile(base.string() + ".status"));
            result.out = ReadFile(base.string() + ".out");
            result.err = ReadFile(base.string() + ".err");
            results.push_back(result);
        }
        return results;
    }

    // The registered tools as the registry file holds them (read as plain JSON): version-independent ProgID
    // to the module path of its class.
    std::map<std::string, std::string> RegisteredTools() const {
        // The file nests its keys: each holds its subkeys under "keys" and its values under
        // "values", and a value has its content under "data".
        const nlohmann::json root = nlohmann::json::parse(ReadFile(Registry()))["HKEY_CLASSES_ROOT"]["keys"];
        std::map<std::string, std::string> tools;
        for (const auto& [name, key] : root.items()) {
            // The prefix is 18 characters long, so the search for a further dot starts right
            // behind it. A name such as vornGeoprocessing.GPSelectByDimension.1 has a second dot
            // and is left out, so that each tool counts once.
            if (name.rfind("vornGeoprocessing.", 0) != 0 || name.find('.', 18) != std::string::npos) continue;
            // Two steps lead to the module: the ProgID key names the class id, and the entry of
            // that id under "CLSID" names the server.
            const std::string clsid = key["keys"]["CLSID"]["values"][""]["data"];
            tools[name] = root["CLSID"]["keys"][clsid]["keys"]["InprocServer32"]["values"][""]["data"];
        }
        return tools;
    }

    std::filesystem::path folder;
};

// The listing is compared with this by position, so the names must stay in alphabetical order. A
// tool added to the module has to be added here too, or the tests that compare the counts fail.
const std::vector<std::string> kToolNames = {"DescribeNetCDFFile",
                                             "FeatureToNetCDF",
                                             "MakeNetCDFFeatureLayer",
                                             "MakeNetCDFRasterLayer",
                                             "MakeNetCDFTableView",
                                             "MakeOPeNDAPRasterLayer",
                                             "NetCDFPointsToFeatureClass",
                                             "NetCDFProfilesToFeatureClass",
                                             "NetCDFTimeSeriesToFeatureClass",
                                             "NetCDFTrajectoriesToFeatureClass",
                                             "RasterToNetCDF",
                                             "SelectByDimension",
                                             "TableToNetCDF"};

TEST_F(NcgpTest, TheFirstListRegistersTheModuleAndShowsTheThirteenTools) {
    // If a registry were already there, the listing below would prove nothing about registration
    // on the first run.
    ASSERT_FALSE(std::filesystem::exists(Registry()));
    const Result result = Run({"list"});
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> names;
    // A line is the tool name, padding and the display name, so the name ends at the first space.
    for (const std::string& line : Lines(result.out)) names.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(names, kToolNames);
    EXPECT_NE(ReadFile(Registry()).find("vornGeoprocessing.GPDescribeNetCDFFile"), std::string::npos);

    // The registry is filled by now, so this listing takes the other path, and its JSON form must
    // keep the same order.
    const Result json = Run({"--json", "list"});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json tools = nlohmann::json::parse(json.out);
    ASSERT_EQ(tools.size(), kToolNames.size());
    for (std::size_t i = 0; i < tools.size(); ++i) EXPECT_EQ(tools[i]["name"], kToolNames[i]);
}

// The list is read from the registry without making a tool: each line must say what the tool itself says of
// its name and display name, which help shows.
TEST_F(NcgpTest, TheListShowsTheNamesTheToolsGiveThemselves) {
    const Result list = Run({"list"});
    ASSERT_EQ(list.status, 0) << list.err;
    const std::vector<std::string> lines = Lines(list.out);
    ASSERT_EQ(lines.size(), kToolNames.size());
    for (const std::string& line : lines) {
        const std::string name = line.substr(0, line.find(' '));
        // Skips the padding whatever its width: it differs from line to line with the length of
        // the name.
        const std::string displayName = line.substr(line.find_first_not_of(' ', name.size()));
        const Result help = Run({"help", name});
        // `at` throws when help printed nothing, which GoogleTest reports as a failure of this
        // test instead of reading past the end.
        EXPECT_EQ(Lines(help.out).at(0), name + " (" + displayName + ")") << help.err;
    }
}

TEST_F(NcgpTest, UsageErrorsExitWithTwo) {
    // A missing or unknown command, option, operand or tool gives 2, which lets a script tell a
    // wrong command line from a run that was started properly and failed with 1.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"--no-such-option", "list"},
        {"--env", "workspace", "list"},
        {"--map"},
        {"help"},
        {"help", "NoSuchTool"},
        {"run"},
        {"run", "NoSuchTool"},
        {"show"},
        {"show", "layer"},
    };
    for (const auto& arguments : cases) {
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, 2) << (arguments.empty() ? "(no arguments)" : arguments.back());
        EXPECT_FALSE(result.err.empty());
    }
    const Result unknown = Run({"run", "NoSuchTool"});
    EXPECT_NE(unknown.err.find("no tool named \"NoSuchTool\""), std::string::npos) << unknown.err;
}

TEST_F(NcgpTest, HelpOptionPrintsTheUsageWithWhatHappensToLayers) {
    const Result result = Run({"--help"});
    EXPECT_EQ(result.status, 0) << result.err;
    for (const char* shown : {"show NAME", "--map FILE", "not kept"})
        EXPECT_NE(result.out.find(shown), std::string::npos) << shown << "\n" << result.out;
}

TEST_F(NcgpTest, HelpPrintsTheParametersOfEveryToolThatHasThem) {
    for (const std::string& tool : kToolNames) {
        const Result result = Run({"help", tool});
        // Two outcomes are accepted for each tool: status 0 with the parameters in both the text
        // and the JSON form, or status 1 with the notice that they are not declared. A tool can
        // therefore gain its declaration without a change to this test.
        if (result.status == 0) {
            EXPECT_NE(result.out.find("name: "), std::string::npos) << tool;
            EXPECT_NE(result.out.find("direction: "), std::string::npos) << tool;
            const Result json = Run({"--json", "help", tool});
            ASSERT_EQ(json.status, 0) << json.err;
            const nlohmann::json described = nlohmann::json::parse(json.out);
            EXPECT_EQ(described["name"], tool);
            ASSERT_FALSE(described["parameters"].empty()) << tool;
            for (const auto& parameter : described["parameters"]) {
                EXPECT_TRUE(parameter.contains("name") && parameter.contains("direction"))
                    << parameter.dump();
            }
        } else {
            EXPECT_EQ(result.status, 1) << tool;
            EXPECT_NE(result.err.find("does not declare its parameters yet"), std::string::npos)
                << result.err;
        }
    }
    // Tool names are matched without regard to case.
    EXPECT_EQ(Run({"help", "describenetcdffile"}).status, Run({"help", "DescribeNetCDFFile"}).status);
}

TEST_F(NcgpTest, RunChecksItsValuesBeforeTheTool) {
    // Eight values are more than this tool has parameters, which is known from the command line
    // alone and so counts as a usage error.
    const Result tooMany = Run({"run", "DescribeNetCDFFile", "a", "b", "c", "d", "e", "f", "g", "h"});
    EXPECT_EQ(tooMany.status, 2) << tooMany.err;
    EXPECT_NE(tooMany.err.find("too many values"), std::string::npos) << tooMany.err;
    // A required input left out is a validation error: the run stops before Execute.
    const Result missing = Run({"run", "DescribeNetCDFFile"});
    EXPECT_EQ(missing.status, 1) << missing.err;
    // Messages of the tool and its validation belong to the report on standard output, while usage
    // errors go to standard error.
    EXPECT_NE(missing.out.find("ERROR"), std::string::npos) << missing.out;
}

TEST_F(NcgpTest, AMistypedParameterNameIsAUsageErrorNotAValue) {
    const std::filesystem::path input = folder / "in.nc";
    // The input has to exist, so that the mistyped name is the one thing wrong with the command.
    // The content is no NetCDF file, and the run must end before that matters.
    std::ofstream(input) << "not read";
    const Result result = Run({"run", "DescribeNetCDFFile", input.string(), "out_fle=x.md"});
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find("no parameter named \"out_fle\""), std::string::npos) << result.err;
    // The refusal also lists the names that would have been accepted, so the user can correct the
    // spelling without calling help.
    EXPECT_NE(result.err.find("in_netCDF_file, out_file"), std::string::npos) << result.err;
    // Taken as a positional value, the text would be the output path. ncgp inherits the working
    // directory of the test, so the file would then show up under this relative name.
    EXPECT_FALSE(std::filesystem::exists("out_fle=x.md"));

    // A text with "=" whose first part is no identifier stays a positional value: it reaches validation.
    const Result value = Run({"run", "DescribeNetCDFFile", (folder / "a=b.nc").string()});
    // No such file exists, so validation refuses it with 1 instead of 2. The part before "=" holds
    // slashes and thus cannot be a parameter name, and the file name in the message shows that the
    // text was not split.
    EXPECT_EQ(value.status, 1) << value.err;
    EXPECT_NE(value.out.find("a=b.nc"), std::string::npos) << value.out;
}

TEST_F(NcgpTest, RegisterAndUnregister) {
    EXPECT_EQ(Run({"register"}).status, 0);
    const std::string registered = ReadFile(Registry());
    EXPECT_NE(registered.find("vornGeoprocessing.GPSelectByDimension.1"), std::string::npos);
    EXPECT_EQ(Run({"unregister"}).status, 0);
    EXPECT_EQ(ReadFile(Registry()).find("vornGeoprocessing"), std::string::npos);
    // Unregistering again finds nothing to remove, which is a success and not an error, so scripts
    // can call it without looking first.
    EXPECT_EQ(Run({"unregister"}).status, 0);
    // The next run registers again.
    const Result list = Run({"list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(Lines(list.out).size(), kToolNames.size());
}

TEST_F(NcgpTest, TenFirstRunsAtOnceAllSucceedAndRegisterEveryTool) {
    // Ten processes may each find no registry and try to write one. Each has to come back with the
    // full list, not just the process that writes first.
    const std::vector<Result> results = RunTogether(std::vector<std::vector<std::string>>(10, {"list"}));
    for (const Result& result : results) {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(Lines(result.out).size(), kToolNames.size()) << result.out << result.err;
    }
    // The file is read separately because the listings are not enough: a process could print all
    // its tools while its registration was overwritten by another one with fewer entries.
    const auto tools = RegisteredTools();
    EXPECT_EQ(tools.size(), kToolNames.size());
    for (const auto& [progId, server] : tools) EXPECT_FALSE(server.empty()) << progId;
}

TEST_F(NcgpTest, ARegistryMissingAToolIsCompletedByTheNextRun) {
    ASSERT_EQ(Run({"register"}).status, 0);
    nlohmann::json registry = nlohmann::json::parse(ReadFile(Registry()));
    auto& root = registry["HKEY_CLASSES_ROOT"]["keys"];
    // Only the ProgID key goes; the class entry under "CLSID" stays, which leaves the registry
    // valid but incomplete. `erase` returns the number of keys removed, so the 1 proves that the
    // name was there.
    ASSERT_EQ(root.erase("vornGeoprocessing.GPDescribeNetCDFFile"), 1u);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the next run reads it.
    std::ofstream(Registry()) << registry.dump(1);

    const Result help = Run({"help", "DescribeNetCDFFile"});
    EXPECT_EQ(help.status, 0) << help.err;
    // One run that asks for a single tool is enough to bring the whole set back.
    EXPECT_EQ(RegisteredTools().size(), kToolNames.size());
}

TEST_F(NcgpTest, RunsOfTwoCopiesOfTheModuleAtOnceAllWork) {
    const std::filesystem::path copy = folder / "copy" / "libncgp_tools.so";
    std::filesystem::create_directories(copy.parent_path());
    // Two steps up from the executable lead to the folder above its own, and the module lies in
    // "lib" there: prefix/bin/ncgp would give prefix/lib/libncgp_tools.so.
    const std::filesystem::path installed =
        std::filesystem::path(NCGP_EXECUTABLE).parent_path().parent_path() / "lib" / "libncgp_tools.so";
    std::filesystem::copy_file(installed, copy);
    std::vector<std::vector<std::string>> runs;
    // Runs with the installed module and with the copy alternate, ten in all, so that
    // registrations of two different paths compete for the same file.
    for (int i = 0; i < 5; ++i) {
        runs.push_back({"list"});
        runs.push_back({"--module", copy.string(), "list"});
    }
    for (const Result& result : RunTogether(runs)) {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(Lines(result.out).size(), kToolNames.size()) << result.err;
    }
    // The last registration wins whole: every tool names the same copy.
    const auto tools = RegisteredTools();
    ASSERT_EQ(tools.size(), kToolNames.size());
    // Which copy wins depends on timing and is left open. Two different paths in one registry
    // would mean that parts of two registrations were mixed.
    for (const auto& [progId, server] : tools) EXPECT_EQ(server, tools.begin()->second) << progId;
}

TEST_F(NcgpTest, AnOutputThatLeadsToTheInputOrADeviceIsRefused) {
    const std::filesystem::path input = folder / "cube.nc";
    // The test works on a copy, because a refusal that failed would overwrite the input, and the
    // fixture is shared with other tests.
    std::filesystem::copy_file(NCGP_CLI_FIXTURES "/cube.nc", input);
    const std::string bytes = ReadFile(input);
    std::filesystem::create_symlink(input, folder / "out.md");
    // A device node of our own (the null device) where one can be made, else a FIFO: never the system's.
    const std::filesystem::path device = folder / "device";
    // Making a device node normally takes root rights. An ordinary user's run therefore gets the
    // FIFO, and the reason expected below changes with it.
    const bool isDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!isDevice) {
        ASSERT_EQ(::mkfifo(device.c_str(), 0666), 0);
    }
    std::filesystem::create_symlink(device, folder / "device.md");
    struct Case {
        std::string output;
        std::string reason;
    };
    const Case cases[] = {
        {(folder / "out.md").string(), "it is the input \"" + input.string() + "\" of this run"},
        {(folder / "device.md").string(), isDevice ? "is a character device" : "is a FIFO"},
    };
    for (const Case& c : cases) {
        // With --overwrite, an output that already exists is no reason to refuse. What has to stop
        // the write is where the link leads: to the input itself, or to something that is not a
        // regular file.
        const Result result = Run({"--overwrite", "run", "DescribeNetCDFFile", input.string(), c.output});
        EXPECT_EQ(result.status, 1) << c.output;
        EXPECT_NE(result.All().find("cannot write \"" + c.output + "\""), std::string::npos) << result.All();
        EXPECT_NE(result.All().find(c.reason), std::string::npos) << result.All();
    }
    // The whole content is compared, since a truncated or rewritten input could still exist under
    // its name.
    EXPECT_EQ(ReadFile(input), bytes);
    // A tool that replaced the target would leave a regular file here; the node has to remain what
    // it was.
    EXPECT_FALSE(std::filesystem::is_regular_file(device));
}

TEST_F(NcgpTest, ARegistryThatCannotBeUsedIsNamedWithTheReason) {
    // This setting comes after the fixture's own and so wins. /proc takes no new files, not even
    // from root, so the case does not depend on the user who runs the tests.
    const Result unwritable = Run({"list"}, "NCGP_REGISTRY=/proc/ncgp-registry.json");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("the registry file /proc/ncgp-registry.json cannot be written"),
              std::string::npos)
        << unwritable.err;

    std::ofstream(Registry()) << "{ not a registry";
    // All three commands read the registry before they change anything, so each has to stop at the
    // broken content, `register` included.
    for (const char* command : {"list", "register", "unregister"}) {
        const Result corrupt = Run({command});
        EXPECT_EQ(corrupt.status, 1) << command;
        EXPECT_NE(corrupt.err.find("the registry file " + Registry().string() + " is corrupt"),
                  std::string::npos)
            << command << ": " << corrupt.err;
    }
    EXPECT_EQ(ReadFile(Registry()), "{ not a registry") << "a corrupt registry is never overwritten";
}

// Making a tool reads no units database: the export tools read it when they first need the unit names, so
// listing and describing tools work without one.
TEST_F(NcgpTest, ListAndHelpDoNotNeedTheUnitsDatabase) {
    // The path leads nowhere, so an attempt to read the database during these commands would fail
    // and show up in their output.
    const std::string noUnits = "UDUNITS2_XML_PATH=/nonexistent.xml";
    const Result list = Run({"list"}, noUnits);
    EXPECT_EQ(list.status, 0) << list.err;
    const std::vector<std::string> lines = Lines(list.out);
    ASSERT_EQ(lines.size(), kToolNames.size()) << list.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].substr(0, lines[i].find(' ')), kToolNames[i]);
        // A tool that fails to load could still keep its line in the listing, with the failure in
        // place of its display name, so the names alone are not enough.
        EXPECT_EQ(lines[i].find("cannot be created"), std::string::npos) << lines[i];
    }
    for (const char* tool : {"FeatureToNetCDF", "MakeNetCDFRasterLayer"}) {
        const Result help = Run({"help", tool}, noUnits);
        // The message is checked instead of the status, since help may also end with 1 for a tool
        // that does not declare its parameters.
        EXPECT_EQ(help.err.find("cannot create the tool"), std::string::npos) << tool << ": " << help.err;
    }
}

// NetCDF-C and the tens of libraries it brings are loaded by the first run that reads a file through it, not
// by listing tools or showing their parameters, nor by describing a classic file, whose header is read
// without it. The loader's own log (LD_DEBUG=files) names what it loads.
TEST_F(NcgpTest, OnlyARunThatReadsAFileThroughNetCDFLoadsIt) {
    // The loader writes its log to standard error, which Run captures. The text is matched as a
    // prefix of the file name: "libnetcdf" finds the C and the C++ library alike, "libnetcdf.so"
    // the C library alone.
    const auto loads = [](const Result& result, const std::string& library) {
        return result.err.find("file=" + library) != std::string::npos;
    };
    const std::string log = "LD_DEBUG=files";
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"list"},
             {"help", "MakeNetCDFRasterLayer"},
             {"help", "DescribeNetCDFFile"},
             {"run", "DescribeNetCDFFile", NCGP_CLI_FIXTURES "/choices.nc"}}) {
        const Result result = Run(arguments, log);
        EXPECT_EQ(result.status, 0) << result.out;
        EXPECT_FALSE(loads(result, "libnetcdf")) << arguments.back();
    }
    // The counterpart to the classic file above: this format cannot be described from a classic
    // header, so the same tool now has to bring in both libraries.
    const Result described = Run({"run", "DescribeNetCDFFile", NCGP_CLI_FIXTURES "/huge_sparse.nc4"}, log);
    EXPECT_EQ(described.status, 0) << described.out;
    EXPECT_TRUE(loads(described, "libnetcdf.so"));
    EXPECT_TRUE(loads(described, "libnetcdf_c++4.so"));
    // The file that was described without the library needs it once a layer is made from it. The
    // --map option keeps the map document in the folder of the test.
    const Result run = Run({"--map", (folder / "map.json").string(), "run", "MakeNetCDFRasterLayer",
                            NCGP_CLI_FIXTURES "/choices.nc", "sst", "lon", "lat", "sst_layer"},
                           log);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(loads(run, "libnetcdf.so"));
}

TEST_F(NcgpTest, AFolderGivenAsAnInputFileIsCalledAFolder) {
    // The folder has the ending of a NetCDF file, so its name cannot be what the tool objects to.
    std::filesystem::create_directories(folder / "d.nc");
    const Result result = Run({"run", "DescribeNetCDFFile", (folder / "d.nc").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("d.nc is a folder, not a file"), std::string::npos) << result.out;
}

// What ncgp prints must reach its standard output: a full device or a closed descriptor is an error with the
// system's reason, not a silent success.
TEST_F(NcgpTest, AStandardOutputThatCannotBeWrittenIsAFailure) {
    struct Case {
        const char* redirection;
        const char* reason;
    };
    // /dev/full can be opened but fails each write for lack of space, while `>&-` starts ncgp with
    // descriptor 1 closed. The two reach the failure by different ways and must both report the
    // system's reason.
    for (const Case& c :
         {Case{">/dev/full", "No space left on device"}, Case{">&-", "Bad file descriptor"}}) {
        SCOPED_TRACE(c.redirection);
        const std::string err = (folder / "err").string();
        // Run always sends standard output to a file, so the command is put together here with the
        // redirection under test in its place.
        const std::string command = "NCGP_REGISTRY='" + Registry().string() +
                                    "' '" NCGP_EXECUTABLE "' list " + c.redirection + " 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
        const std::string text = ReadFile(err);
        EXPECT_NE(text.find(std::string("cannot write to standard output: ") + c.reason), std::string::npos)
            << text;
    }
}

// A FIFO named like a NetCDF file is refused by validation and never opened, which would wait for a writer
// for ever; `timeout` keeps a regression from hanging the suite.
TEST_F(NcgpTest, AFifoGivenAsAnInputFileIsRefusedAtOnce) {
    const std::string fifo = (folder / "x.nc").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"run", "DescribeNetCDFFile", fifo, (folder / "x.txt").string()},
          std::vector<std::string>{"run", "MakeNetCDFRasterLayer", fifo, "v", "x", "y", "layer"}}) {
        SCOPED_TRACE(arguments[1]);
        // The wrapper travels in the place of the environment settings, right before the
        // executable. When the time runs out, `timeout` exits with 124, which fails the comparison
        // with 1 below.
        const Result result = Run(arguments, "timeout 10");
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(result.out.find("x.nc is not a regular file but a FIFO"), std::string::npos) << result.out;
    }
}

// The tool warns about a cube in validation and again in its run; the terminal shows the warning once, the
// JSON report in both lists.
TEST_F(NcgpTest, AWarningOfValidationIsNotPrintedAgainFromTheRun) {
    const std::string cube = NCGP_CLI_FIXTURES "/cube.nc";
    const Result result = Run({"run", "DescribeNetCDFFile", cube, (folder / "cube.txt").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    std::size_t warnings = 0;
    // With 0 as its second argument, `rfind` looks at the start of the line alone, so each line
    // counts at most once and a mention of the number further inside does not count.
    for (const std::string& line : Lines(result.out)) warnings += line.rfind("WARNING 3942", 0) == 0 ? 1 : 0;
    EXPECT_EQ(warnings, 1u) << result.out;

    const Result json =
        Run({"--json", "--overwrite", "run", "DescribeNetCDFFile", cube, (folder / "cube.txt").string()});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json report = nlohmann::json::parse(json.out);
    for (const char* list : {"validation", "messages"}) {
        bool warned = false;
        // A warning may stand anywhere in its list, so the loop looks through all the messages and
        // keeps a hit once found.
        for (const auto& m : report[list]) warned = warned || m["number"] == 3942;
        EXPECT_TRUE(warned) << list << ": " << report.dump(1);
    }
}

// A value that is not among its parameter's choices is followed by them; a refusal that names them itself
// gets no second list, and no parameter repeats the error of the one its choices come from.
TEST_F(NcgpTest, ARefusedValueIsFollowedByTheChoices) {
    const std::string file = NCGP_CLI_FIXTURES "/choices.nc";
    struct Case {
        std::vector<std::string> values;
        std::string message;
        std::string choices;  // the line after the message; empty: none
    };
    // In the second case the band dimension is given along with a refused variable. Its own
    // choices depend on that variable, so the error of the variable must stand alone. The last
    // case names the allowed values in its message and so has no choices line.
    const Case cases[] = {
        {{"salinity", "lon", "lat"}, "ERROR 244 [variable]: ", "  choices: sst | lat_bnds"},
        {{"salinity", "lon", "lat", "band_dimension=time"},
         "ERROR 244 [variable]: ",
         "  choices: sst | lat_bnds"},
        {{"sst", "lon", "lat", "band_dimension=bnds"},
         "ERROR 237 [band_dimension]: ",
         "  choices: time | lat | lon"},
        {{"sst", "lon", "lat", "cell_registration=MIDDLE"},
         "ERROR 9003 [cell_registration]: MIDDLE is not one of the allowed values (CENTER | LOWER_LEFT | "
         "UPPER_LEFT).",
         ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"run", "MakeNetCDFRasterLayer", file};
        arguments.insert(arguments.end(), c.values.begin(), c.values.end());
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, 1) << result.err;
        const std::vector<std::string> lines = Lines(result.out);
        // The exact count also proves that no other parameter adds an error. It is an ASSERT
        // because the lines are indexed below.
        ASSERT_EQ(lines.size(), c.choices.empty() ? 1u : 2u) << result.out;
        EXPECT_EQ(lines[0].rfind(c.message, 0), 0u) << result.out;
        if (!c.choices.empty()) {
            EXPECT_EQ(lines[1], c.choices);
        }
    }

    const Result json = Run({"--json", "run", "MakeNetCDFRasterLayer", file, "salinity", "lon", "lat"});
    const nlohmann::json validation = nlohmann::json::parse(json.out)["validation"];
    ASSERT_EQ(validation.size(), 1u) << json.out;
    EXPECT_EQ(validation[0]["number"], 244);
    // The terminal joins the choices with bars; the JSON message gives them as an array, in the
    // same order.
    EXPECT_EQ(validation[0]["choices"], nlohmann::json({"sst", "lat_bnds"}));
}

// The lines of one parameter's description in the help text ("N. name: ..." up to the blank line after it).
std::vector<std::string> ParameterBlock(const std::string& help, const std::string& name) {
    std::vector<std::string> block;
    for (const std::string& line : Lines(help)) {
        // The heading has its number in front, as in "2. name: variable". The separator must begin
        // within the first three characters, which leaves room for numbers of up to two digits and
        // keeps out the same words inside a description. The name is compared as a prefix, so
        // callers pass it in full.
        const bool starts = line.find(". name: " + name) != std::string::npos && line.find(". name: ") < 3;
        if (starts || (!block.empty() && !line.empty())) {
            // Number and indentation are cut off, so "2. name: variable" becomes "name: variable"
            // and an indented "choices: a | b" loses its spaces. The cases can then give lines
            // without caring about the layout.
            block.push_back(line.substr(line.find_first_not_of(" 0123456789.")));
        } else if (!block.empty()) {
            break;
        }
    }
    return block;
}

bool Holds(const std::vector<std::string>& lines, const std::string& wanted) {
    // Whole lines are compared, so a list of choices with one entry too many does not match.
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// Choices that depend on the input file are shown once values are given: validation fills them in.
TEST_F(NcgpTest, HelpWithValuesShowsTheChoicesValidationFilledIn) {
    const std::string file = "in_netCDF_file=" NCGP_CLI_FIXTURES "/choices.nc";
    struct Case {
        std::vector<std::string> values;
        int status;
        std::string parameter;
        std::vector<std::string> shown;  // lines of the parameter's description
        std::string absent;              // a line the description must not hold; empty: none
    };
    // The same parameter changes with what is known: without a file there are no choices for the
    // variable, with one validation fills in both the choices and the value sst. With lat_bnds the
    // choices of x_dimension come from that variable, and with a refused variable there is nothing
    // to derive them from.
    const Case cases[] = {
        {{}, 0, "variable", {"name: variable"}, "choices: sst | lat_bnds"},
        {{file}, 0, "variable", {"value: sst", "choices: sst | lat_bnds"}, ""},
        {{file, "variable=lat_bnds"}, 0, "x_dimension", {"value: bnds", "choices: lat | bnds"}, ""},
        {{file, "variable=salinity"}, 1, "x_dimension", {"name: x_dimension"}, "choices: "},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"help", "MakeNetCDFRasterLayer"};
        arguments.insert(arguments.end(), c.values.begin(), c.values.end());
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, c.status) << result.out << result.err;
        const std::vector<std::string> block = ParameterBlock(result.out, c.parameter);
        for (const std::string& line : c.shown) EXPECT_TRUE(Holds(block, line)) << line << "\n" << result.out;
        bool absent = true;
        for (const std::string& line : block)
            absent = absent && (c.absent.empty() || line.rfind(c.absent, 0) != 0);
        EXPECT_TRUE(absent) << c.absent << "\n" << result.out;
    }
    const Result refused = Run({"help", "MakeNetCDFRasterLayer", file, "variable=salinity"});
    const std::vector<std::string> lines = Lines(refused.out);
    const auto error = std::find(lines.begin(), lines.end(),
                                 "ERROR 244 [variable]: The value is not one of the choices offered.");
    ASSERT_NE(error, lines.end()) << refused.out;
    // The line after the error is read next, so it has to exist.
    ASSERT_NE(error + 1, lines.end());
    EXPECT_EQ(error[1], "  choices: sst | lat_bnds");

    const Result json = Run({"--json", "help", "MakeNetCDFRasterLayer", file, "variable=salinity"});
    EXPECT_EQ(json.status, 1) << json.err;
    const nlohmann::json report = nlohmann::json::parse(json.out);
    // The parameters stand in the order of the positional values: 0 is the file, 1 the variable, 2
    // the x dimension. The refused value is still shown as the user gave it.
    EXPECT_EQ(report["parameters"][1]["value"], "salinity");
    EXPECT_EQ(report["parameters"][1]["choices"], "sst | lat_bnds");
    EXPECT_FALSE(report["parameters"][2].contains("choices")) << report.dump(1);
    ASSERT_FALSE(report["validation"].empty());
    // Here the choices are an array, whereas the parameter's own entry above holds them as one
    // string joined with bars; a reader of the report has to handle both forms.
    EXPECT_EQ(report["validation"][0]["choices"], nlohmann::json({"sst", "lat_bnds"}));

    // An unknown name is a usage error for help as it is for run, unlike a known parameter with a
    // refused value, which gives 1.
    EXPECT_EQ(Run({"help", "MakeNetCDFRasterLayer", "no_such=1"}).status, 2);
}

// A listing loads the module only to register it, which a new registry needs.
TEST_F(NcgpTest, AModuleThatCannotBeLoadedIsAFailure) {
    // A file that exists but is no shared library gets past the search for the module, so it tests
    // the loading and not the finding.
    std::ofstream(folder / "junk.so") << "no library";
    const struct {
        std::string module;
        std::vector<std::string> command;
        const char* reason;
    } cases[] = {
        {(folder / "missing.so").string(), {"list"}, "cannot find the tool module"},
        {(folder / "junk.so").string(), {"list"}, "cannot load the tool module"},
        {(folder / "junk.so").string(), {"help", "MakeNetCDFRasterLayer"}, "cannot load the tool module"},
    };
    // The cases share one registry. A failed attempt must not leave the tools registered, or the
    // second listing could be answered without loading its module and would succeed.
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"--module", c.module};
        arguments.insert(arguments.end(), c.command.begin(), c.command.end());
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, 1) << c.module << " " << c.command[0];
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    }
}

}  // namespace
