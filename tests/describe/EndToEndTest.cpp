// `ncgp run DescribeNetCDFFile` on the fixtures: its table messages are checked against `ncdump -h` of the
// same file, its description files by their first and last lines, its failures by exit status and messages.
#include <sys/wait.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "tests/describe/NcdumpFacts.h"
#include "tests/describe/TestFiles.h"

namespace {
std::string Fixture(const std::string& name) {
    return std::string(NCGP_DESCRIBE_FIXTURE_DIR) + "/" + name;
}

// Keeps spaces and characters such as $ in a path from being interpreted by the shell. The text
// must not contain a single quote itself, as that would end the quoting.
std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

// The status stays -1 unless the command exits normally, and the report stays null when stdout is
// not valid JSON, so the helpers below must cope with a null report.
struct NcgpRun {
    int status = -1;
    nlohmann::json report;  // what --json prints
    std::string errors;     // stderr
};

// One registry for every run of this process, so that the module registers itself once.
struct SharedRegistry {
    // The process id keeps test processes that run at the same time from sharing a registry.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("describe-e2e-registry-" + std::to_string(::getpid()));
    SharedRegistry() { std::filesystem::create_directories(folder); }
    ~SharedRegistry() {
        std::error_code ignored;
        // The overload with an error code is used because a failed removal must not throw out of a
        // destructor.
        std::filesystem::remove_all(folder, ignored);
    }
    std::string File() const { return (folder / "registry.json").string(); }
};

std::string RegistryFile() {
    // Made at the first call and removed when the process exits, so the folder outlasts all runs
    // that are given its path.
    static const SharedRegistry registry;
    return registry.File();
}

// The captured output lives beside the folder, so that the folder holds only what the tool made.
NcgpRun RunNcgp(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                bool overwrite = false) {
    const std::string beside = folder.Path().string() + ".ncgp";
    std::filesystem::create_directories(beside);
    // The variable is set for this one command only and leaves the environment of the test process
    // alone.
    std::string command = "NCGP_REGISTRY=" + Quote(RegistryFile()) + " " + NCGP_EXECUTABLE + " --json" +
                          (overwrite ? " --overwrite" : "") + " run DescribeNetCDFFile";
    for (const auto& argument : arguments) command += " " + Quote(argument);
    const std::string stdoutFile = beside + "/stdout";
    const std::string stderrFile = beside + "/stderr";
    command += " >" + Quote(stdoutFile) + " 2>" + Quote(stderrFile);
    NcgpRun run;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not an exit code. A crash of the tool gives -1 here or,
    // if the shell stays in between and reports it, 128 plus the signal number, such as 139 for
    // SIGSEGV. Neither can be mistaken for the 0 or 1 that the tests expect.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const std::string out = ReadWholeFile(stdoutFile);
    run.errors = ReadWholeFile(stderrFile);
    // Removed only after both files have been read, and before the caller looks at the folder.
    std::filesystem::remove_all(beside);
    // The check comes first because parse throws on bad input; a run that printed something else
    // then fails in the test's own expectations, with its stderr shown.
    if (nlohmann::json::accept(out)) run.report = nlohmann::json::parse(out);
    return run;
}

std::vector<nlohmann::json> Messages(const NcgpRun& run, const char* list = "messages") {
    std::vector<nlohmann::json> messages;
    // Also false for a null report, which makes the result empty. It is needed because operator[]
    // on a const JSON object requires the key to exist.
    if (run.report.contains(list)) {
        for (const auto& m : run.report[list]) messages.push_back(m);
    }
    return messages;
}

std::vector<std::string> Texts(const NcgpRun& run, const std::string& level) {
    std::vector<std::string> texts;
    // Both lists are searched, validation first, so a test need not know at which stage the tool
    // reported the problem.
    for (const char* list : {"validation", "messages"}) {
        for (const auto& m : Messages(run, list)) {
            if (m["level"] == level) texts.push_back(m["text"]);
        }
    }
    return texts;
}

// The table messages as expected tables: title, headers and rows of each one.
std::vector<ExpectedTable> TablesOf(const NcgpRun& run) {
    std::vector<ExpectedTable> tables;
    for (const auto& m : Messages(run)) {
        // Other messages are passed over. A table is recognised by its number, its level and the
        // "json:" prefix together, and the five characters of that prefix are cut off before
        // parsing.
        if (m["number"] != 3885 || m["level"] != "INFO") continue;
        const std::string text = m["text"];
        if (text.rfind("json:", 0) != 0) continue;
        EXPECT_TRUE(nlohmann::json::accept(text.substr(5))) << text;
        // Exceptions are turned off here, as the line above has already recorded a failure for
        // text that does not parse.
        const auto json = nlohmann::json::parse(text.substr(5), nullptr, false);
        ExpectedTable table;
        const auto& props = json["elementProps"];
        if (props.contains("title")) table.title = props["title"];
        // With noHeader false the first row is the header, and its cells are objects holding their
        // text under "data"; the other rows are plain strings. So [[{"data":"Name"}],["/"],["/b"]]
        // gives the header Name and the rows / and /b. Without a header the first row counts as
        // data.
        bool header = props["noHeader"] == false;
        for (const auto& row : json["data"]) {
            if (header) {
                for (const auto& cell : row) table.headers.push_back(cell["data"]);
                header = false;
                continue;
            }
            table.rows.push_back(row.get<std::vector<std::string>>());
        }
        tables.push_back(table);
    }
    return tables;
}

// Turns the tables into one text so that a mismatch is reported as a difference by lines. A table
// titled T with header Name and one row / becomes the lines "## T", "[Name]" and "|/|".
std::string Show(const std::vector<ExpectedTable>& tables) {
    std::string text;
    for (const auto& table : tables) {
        text += "## " + table.title + "\n";
        for (const auto& h : table.headers) text += "[" + h + "]";
        text += "\n";
        for (const auto& row : table.rows) {
            for (const auto& cell : row) text += "|" + cell;
            text += "|\n";
        }
    }
    return text;
}

std::string FirstLine(const std::string& text) {
    // Without a newline find gives npos, and the whole text is the first line.
    return text.substr(0, text.find('\n'));
}
std::string LastLine(const std::string& text) {
    // Without a newline npos + 1 wraps to 0 and the whole text is returned. If the text ends in a
    // newline the result is empty, so a test that compares it with a real line also requires that
    // no newline follows that line.
    return text.substr(text.find_last_of('\n') + 1);
}
}  // namespace

TEST(DescribeEndToEnd, TablesAgreeWithNcdumpOnEveryFixture) {
    for (const char* fixture : {"root_only.nc", "example_lat.nc", "all_types.nc4", "awkward_text.nc4",
                                "offset64.nc", "cdf5.nc", "cube.nc", "not_cube.nc"}) {
        SCOPED_TRACE(fixture);
        ScratchFolder folder;
        // Only the input is given, so the description comes as messages and no output file is
        // involved.
        const NcgpRun run = RunNcgp(folder, {Fixture(fixture)});
        ASSERT_EQ(run.status, 0) << run.errors << run.report.dump(1);
        const auto messages = Messages(run);
        bool titled = false;
        for (const auto& m : messages) titled |= m["text"] == "NetCDF File: " + Fixture(fixture);
        EXPECT_TRUE(titled);
        // The expected tables come from what ncdump prints, not from the tool's own reader, so a
        // misreading by the tool cannot hide on both sides.
        const auto expected = ExpectedTables(ReadNcdumpHeader(Fixture(fixture)));
        const auto actual = TablesOf(run);
        // The order of tables and rows is part of the comparison, as are titles and headers.
        EXPECT_EQ(Show(actual), Show(expected));
    }
}

TEST(DescribeEndToEnd, DescriptionFilesBeginAndEndAsTheyShould) {
    ScratchFolder folder;
    for (const char* fixture : {"root_only.nc", "all_types.nc4", "awkward_text.nc4"}) {
        SCOPED_TRACE(fixture);
        const std::string md = folder.File("description.md");
        const std::string cdl = folder.File("description.cdl");
        const std::string txt = folder.File("description.txt");
        for (const auto& out : {md, cdl, txt}) {
            // From the second fixture on, the three files are there already from the one before,
            // so the runs have to be allowed to overwrite.
            const NcgpRun run = RunNcgp(folder, {Fixture(fixture), out}, true);
            ASSERT_EQ(run.status, 0) << run.errors << run.report.dump(1);
        }
        EXPECT_EQ(FirstLine(ReadWholeFile(md)), "# NetCDF File Description");
        for (const auto& out : {cdl, txt}) {
            const std::string text = ReadWholeFile(out);
            EXPECT_EQ(FirstLine(text), "NetCDF File: " + Fixture(fixture) + " {");
            EXPECT_EQ(LastLine(text), "} // End of NetCDF file");
            EXPECT_EQ(text.find('\r'), std::string::npos);
        }
        // Compares the full set of names, so a temporary file left beside the outputs fails the
        // test.
        EXPECT_EQ(folder.Entries(),
                  (std::set<std::string>{"description.md", "description.cdl", "description.txt"}));
    }
}

TEST(DescribeEndToEnd, CubeFilesAreWarnedAbout) {
    ScratchFolder folder;
    const NcgpRun run = RunNcgp(folder, {Fixture("cube.nc")});
    EXPECT_EQ(run.status, 0);
    bool warned = false;
    // The run is expected to succeed all the same: this is a warning and does not change the exit
    // status.
    for (const auto& m : Messages(run)) warned |= m["number"] == 3942 && m["level"] == "WARNING";
    EXPECT_TRUE(warned) << run.report.dump(1);
}

TEST(DescribeEndToEnd, FailuresExitWithOneAClearErrorAndNoStrayFile) {
    ScratchFolder folder;
    const std::string notNetCDF = folder.File("notes.nc");
    { std::ofstream(notNetCDF) << "these are notes, not NetCDF\n"; }
    std::filesystem::create_directories(folder.Path() / "locked");
    // Without write permission no file can be created inside, while read and execute still let the
    // test list the folder at the end.
    std::filesystem::permissions(folder.Path() / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> inError;  // pieces of one error text
    };
    // Each case fails for a reason of its own: an input that does not exist, one that is not
    // NetCDF, an output folder that does not exist, and an ending in capitals, which is not taken
    // for .md.
    std::vector<Case> cases = {
        {{folder.File("missing.nc"), folder.File("out.md")}, {"missing.nc"}},
        {{notNetCDF, folder.File("out.md")}, {"notes.nc", "NetCDF"}},
        {{Fixture("root_only.nc"), folder.File("absent/out.cdl")}, {"absent"}},
        {{Fixture("root_only.nc"), folder.File("out.MD")}, {"out.MD", ".md"}},
    };
    // Root is not held back by permission bits, so for root the locked folder would not make the
    // run fail.
    if (::geteuid() != 0) {
        cases.push_back(
            {{Fixture("root_only.nc"), folder.File("locked/out.md")}, {"locked/out.md", "Permission"}});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        const NcgpRun run = RunNcgp(folder, c.arguments);
        EXPECT_EQ(run.status, 1) << run.errors;
        bool named = false;
        for (const auto& text : Texts(run, "ERROR")) {
            // All pieces have to occur in one and the same error; pieces spread over several
            // messages do not count.
            bool all = true;
            for (const auto& piece : c.inError) all &= text.find(piece) != std::string::npos;
            named |= all;
        }
        EXPECT_TRUE(named) << run.report.dump(1) << run.errors;
    }
    // Only what the test itself put there may remain, so neither out.md nor a temporary file is
    // left by a failed run.
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"notes.nc", "locked"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "locked"));
}

namespace {
// A copy of a fixture with bytes at `offset` inverted, or overwritten by `bytes` when given.
std::string DamagedCopy(const ScratchFolder& folder, const std::string& fixture, const std::string& name,
                        std::size_t offset, const std::string& bytes = {}) {
    std::string data = ReadWholeFile(Fixture(fixture));
    EXPECT_GT(data.size(), offset + 4);
    if (bytes.empty()) {
        // Inverting changes all four bytes whatever they held, so the copy is sure to differ from
        // the fixture, and its size stays the same.
        for (std::size_t i = offset; i < offset + 4; ++i) data[i] = static_cast<char>(~data[i]);
    } else {
        data.replace(offset, bytes.size(), bytes);
    }
    const std::string path = folder.File(name);
    std::ofstream(path, std::ios::binary) << data;
    return path;
}
}  // namespace

// A run asks for its input more than once (validation, then execution), and a failed open must not be tried
// again: NetCDF-C with HDF5 frees memory twice when a damaged NetCDF-4 file is opened again after a failed
// open, and trusts the lengths of a classic header.
TEST(DescribeEndToEnd, DamagedFilesAreRefusedWithoutACrash) {
    ScratchFolder folder;
    // The magic number, record count, dimension tag and dimension count take four bytes each,
    // which puts the first name length at offset 16. The new value, 0x7fffffff, claims a name of
    // 2147483647 bytes, far more than the file holds.
    std::vector<std::string> inputs = {
        // The first dimension's name length in a 64-bit-offset header.
        DamagedCopy(folder, "offset64.nc", "damaged.nc", 16, std::string("\x7f\xff\xff\xff", 4)),
    };
    std::set<std::string> expected = {"damaged.nc"};
#ifndef __SANITIZE_ADDRESS__
    // Inside the root group's metadata: the first open fails, a second one aborts. Under AddressSanitizer the
    // HDF5 library's own clean-up of the first, failed open is already reported, so the case runs only in
    // builds without it.
    inputs.push_back(DamagedCopy(folder, "all_types.nc4", "damaged.nc4", 2565));
    expected.insert("damaged.nc4");
#endif
    for (const auto& input : inputs) {
        SCOPED_TRACE(input);
        // Both runs are processes of their own but share the registry and the folder, so the
        // second also shows that the first left nothing behind that changes the outcome.
        for (int run = 0; run < 2; ++run) {
            const NcgpRun result = RunNcgp(folder, {input, folder.File("out.cdl")});
            ASSERT_EQ(result.status, 1) << result.errors;
            bool named = false;
            for (const auto& text : Texts(result, "ERROR"))
                named |= text.rfind("Cannot open \"" + input + "\" as a NetCDF file: ", 0) == 0;
            EXPECT_TRUE(named) << result.report.dump(1);
        }
    }
    // The set holds the damaged inputs alone, so no out.cdl may exist after the refusals.
    EXPECT_EQ(folder.Entries(), expected);
}

namespace {
// "name size" or "name size UNLIMITED" per dimension line of a CDL-like text, sorted.
std::multiset<std::string> CdlDimensions(const std::string& text) {
    // Group 1 is the name, group 2 a fixed size, group 3 the current size of an unlimited
    // dimension. A tab and "x = 4 ;" give "x 4"; a tab and "t = UNLIMITED ; // (3 currently)" give
    // "t 3 UNLIMITED".
    static const std::regex line(R"(^\t+(\S+) = (?:(\d+) ;|UNLIMITED ; // \((\d+) currently\))$)");
    // A multiset, because two groups may each have a dimension of the same name and size, and both
    // must be counted.
    std::multiset<std::string> dimensions;
    std::istringstream lines(text);
    bool inDimensions = false;
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (l.find("dimensions:") != std::string::npos) {
            inDimensions = true;
        } else if (inDimensions && std::regex_match(l, m, line)) {
            dimensions.insert(m[1].str() + " " + (m[2].matched ? m[2].str() : m[3].str() + " UNLIMITED"));
        } else {
            // The first line that does not fit ends the block. Outside it a global attribute such
            // as ":level = 4 ;" would fit the pattern too and be taken for a dimension.
            inDimensions = false;
        }
    }
    return dimensions;
}
}  // namespace

TEST(DescribeEndToEnd, CdlLikeFileShowsDimensionsAsNcdumpDoes) {
    for (const char* fixture : {"all_types.nc4", "offset64.nc", "cdf5.nc", "example_lat.nc"}) {
        SCOPED_TRACE(fixture);
        ScratchFolder folder;
        const NcgpRun run = RunNcgp(folder, {Fixture(fixture), folder.File("out.cdl")});
        ASSERT_EQ(run.status, 0) << run.errors << run.report.dump(1);
        std::multiset<std::string> expected;
        // The dimensions of all groups go into one set, so the order in which the two texts list
        // the groups does not matter.
        for (const auto& group : ReadNcdumpHeader(Fixture(fixture)).groups) {
            for (const auto& d : group.dimensions)
                expected.insert(d.name + " " + std::to_string(d.size) + (d.unlimited ? " UNLIMITED" : ""));
        }
        EXPECT_EQ(CdlDimensions(ReadWholeFile(folder.File("out.cdl"))), expected);
    }
}

TEST(DescribeEndToEnd, UserDefinedAttributeValuesAreShownAsNcdumpShowsThem) {
    // An attribute whose type is not among these names has a user-defined type and is checked
    // below.
    static const std::set<std::string> atomic = {"byte", "ubyte", "char",   "short", "ushort", "int",
                                                 "uint", "int64", "uint64", "float", "double", "string"};
    ScratchFolder folder;
    const std::string md = folder.File("out.md"), cdl = folder.File("out.cdl");
    for (const auto& out : {md, cdl}) {
        // The outputs have different names in a new folder, so neither run needs to overwrite.
        const NcgpRun run = RunNcgp(folder, {Fixture("all_types.nc4"), out});
        ASSERT_EQ(run.status, 0) << run.errors << run.report.dump(1);
    }
    const std::string markdown = ReadWholeFile(md), text = ReadWholeFile(cdl);
    int checked = 0;
    for (const auto& group : ReadNcdumpHeader(Fixture("all_types.nc4")).groups) {
        for (const auto& variable : group.variables) {
            for (const auto& attribute : variable.attributes) {
                if (atomic.contains(attribute.type)) continue;
                std::string values;
                for (const auto& value : attribute.values) values += (values.empty() ? "" : ",") + value;
                SCOPED_TRACE(variable.name + ":" + attribute.name + " = " + values);
                // The search text runs from the leading tab to the end of the line, so a value
                // that is cut short or followed by more does not match.
                EXPECT_NE(text.find("\t" + variable.name + ":" + attribute.name + " = " + values + " ;\n"),
                          std::string::npos);
                // The bars on both sides require the attribute to fill its table cell alone.
                EXPECT_NE(markdown.find(" | " + attribute.name + " = " + values + " |"), std::string::npos);
                ++checked;
            }
        }
    }
    // Without this count the test would pass with nothing compared if the header were read without
    // such attributes.
    EXPECT_EQ(checked, 4);  // the enum, opaque, vlen and compound attributes of the fixture
}
