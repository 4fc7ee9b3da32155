// The tool object through the module's entry point: its parameters, its validation and the results of its
// runs.
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPParameter.h"
#include "platform/runtime/UTF8Util.h"
#include "tests/describe/TestFiles.h"
#include "tests/describe/ToolRunner.h"

namespace {
std::string Fixture(const std::string& name) {
    return std::string(NCGP_DESCRIBE_FIXTURE_DIR) + "/" + name;
}

// Takes over the BSTR and frees it, so the caller must not use it afterwards. Null gives "".
std::string Text(BSTR text) {
    std::string out =
        UTF8Util::ToUtf8(text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view());
    SysFreeString(text);
    return out;
}

// Gives one line per parameter, as name|label|direction|kind|domain description. The domain comes
// last so that a test can cut it off at the last '|'; it is empty for a parameter without a
// domain.
std::vector<std::string> Describe(IArray* parameters) {
    std::vector<std::string> lines;
    LONG count = 0;
    parameters->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IUnknown> element;
        parameters->GetElement(i, element.Put());
        auto parameter = ComPtr<IGPParameter>::QueryFrom(element);
        BSTR name = nullptr, label = nullptr, domain = nullptr;
        // Starting at -1 makes a getter that sets nothing visible in the line, since 0 is a valid
        // answer for both.
        LONG direction = -1, kind = -1;
        ComPtr<IGPDomain> extensions;
        parameter->GetName(&name);
        parameter->GetDisplayName(&label);
        parameter->GetDirection(&direction);
        parameter->GetParameterType(&kind);
        parameter->GetDomain(extensions.Put());
        if (extensions) extensions->GetDescription(&domain);
        lines.push_back(Text(name) + "|" + Text(label) + "|" + std::to_string(direction) + "|" +
                        std::to_string(kind) + "|" + Text(domain));
    }
    return lines;
}

// Level and number must match in the same message; a warning's number at another level does not
// count.
bool HasMessage(const std::vector<ToolMessage>& messages, LONG level, LONG number) {
    for (const auto& m : messages) {
        if (m.level == level && m.number == number) return true;
    }
    return false;
}

// The text of the last error, or "" when there is none.
std::string LastError(const std::vector<ToolMessage>& messages) {
    std::string text;
    for (const auto& m : messages) {
        if (m.level == GPMessageError) text = m.text;
    }
    return text;
}

// The file title arrives with the same number and level as the tables, so it is part of the result
// and comes first: a file with three tables gives four messages.
std::vector<ToolMessage> TableMessages(const std::vector<ToolMessage>& messages) {
    std::vector<ToolMessage> tables;
    for (const auto& m : messages) {
        if (m.number == 3885 && m.level == 0) tables.push_back(m);
    }
    return tables;
}
}  // namespace

TEST(DescribeTool, OffersItsTwoFileParametersAfreshOnEveryCall) {
    ToolRunner runner;
    auto tool = runner.CreateTool();
    ASSERT_TRUE(tool);
    ComPtr<IArray> first, second;
    ASSERT_EQ(tool->get_ParameterInfo(first.Put()), S_OK);
    ASSERT_EQ(tool->get_ParameterInfo(second.Put()), S_OK);
    // Each call must build its own array, so that values set in one do not turn up in the next.
    // The contents are compared further down and must be equal.
    EXPECT_NE(first.Get(), second.Get());
    const auto lines = Describe(first.Get());
    ASSERT_EQ(lines.size(), 2u);
    // Cuts off the domain description, of which only one extension per parameter is checked below.
    // The cut at the last '|' works as long as the description holds no '|' itself.
    EXPECT_EQ(lines[0].substr(0, lines[0].rfind('|')), "in_netCDF_file|Input netCDF File|0|0");
    EXPECT_EQ(lines[1].substr(0, lines[1].rfind('|')), "out_file|Output Description File|1|1");
    EXPECT_NE(lines[0].find("nc4"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("cdl"), std::string::npos) << lines[1];
    EXPECT_EQ(Describe(second.Get()), lines);
    EXPECT_EQ(tool->get_ParameterInfo(nullptr), E_POINTER);
}

TEST(DescribeTool, ValidateNeedsAnOutPointerAndWarnsOfCubes) {
    ToolRunner runner;
    auto tool = runner.CreateTool();
    ASSERT_TRUE(tool);
    auto values = runner.Parameters(tool.Get(), {Fixture("cube.nc")});
    EXPECT_EQ(tool->Validate(values.Get(), VARIANT_FALSE, nullptr, nullptr), E_POINTER);

    // The cube warning is expected from both calls: a host may show only one of the two message
    // lists.
    const auto cube = runner.Describe({Fixture("cube.nc")});
    EXPECT_EQ(cube.validateResult, S_OK);
    EXPECT_TRUE(HasMessage(cube.validation, GPMessageWarning, 3942));
    EXPECT_EQ(cube.executeResult, S_OK);
    EXPECT_TRUE(HasMessage(cube.messages, GPMessageWarning, 3942));

    for (const char* plain : {"not_cube.nc", "root_only.nc"}) {
        const auto run = runner.Describe({Fixture(plain)});
        EXPECT_FALSE(HasMessage(run.validation, GPMessageWarning, 3942)) << plain;
        EXPECT_FALSE(HasMessage(run.messages, GPMessageWarning, 3942)) << plain;
    }
}

// The extension picks the form: .md gives Markdown, while .cdl and .txt start with the same line.
// The messages are expected in full whether or not a file is written.
TEST(DescribeTool, WritesTheDescriptionFileItsNameAsksFor) {
    ToolRunner runner;
    ScratchFolder folder;
    struct Case {
        std::string name;
        std::string firstLine;
    };
    for (const Case& c : {Case{"out.md", "# NetCDF File Description"},
                          Case{"out.cdl", "NetCDF File: " + Fixture("root_only.nc") + " {"},
                          Case{"out.txt", "NetCDF File: " + Fixture("root_only.nc") + " {"}}) {
        const auto run = runner.Describe({Fixture("root_only.nc"), folder.File(c.name)});
        EXPECT_EQ(run.executeResult, S_OK) << LastError(run.messages);
        // The file title and three tables.
        EXPECT_EQ(TableMessages(run.messages).size(), 4u);
        const std::string text = ReadWholeFile(folder.File(c.name));
        EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine);
    }
    // Three runs leave three files and no temporary ones.
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"out.md", "out.cdl", "out.txt"}));

    const auto messagesOnly = runner.Describe({Fixture("root_only.nc")});
    EXPECT_EQ(messagesOnly.executeResult, S_OK);
    const auto tables = TableMessages(messagesOnly.messages);
    ASSERT_EQ(tables.size(), 4u);
    EXPECT_EQ(tables[0].text, "NetCDF File: " + Fixture("root_only.nc"));
    // Starts at 1 because the title is plain text. From there on, substr(5) drops the "json:"
    // prefix, and accept() answers false for bad JSON where parse() would throw.
    for (std::size_t i = 1; i < tables.size(); ++i) {
        EXPECT_TRUE(nlohmann::json::accept(tables[i].text.substr(5))) << tables[i].text;
    }
}

TEST(DescribeTool, FailuresAreErrorsAndLeaveNoFileBehind) {
    ToolRunner runner;
    ScratchFolder folder;
    const std::string notNetCDF = folder.File("text.nc");
    { std::ofstream(notNetCDF) << "plain text, not NetCDF\n"; }
    std::filesystem::create_directories(folder.Path() / "locked");
    // Read and execute without write: the folder can be entered and listed, but nothing can be
    // created in it.
    std::filesystem::permissions(folder.Path() / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    struct Case {
        std::vector<std::string> texts;
        std::string inError;  // a piece of the last error's text
    };
    // "upper.MD" is expected to be refused although "out.md" is accepted elsewhere, so the case of
    // the extension matters. Each entry names both an input and an output, which the loop relies
    // on when it prints texts[1].
    std::vector<Case> cases = {
        {{folder.File("missing.nc"), folder.File("out.md")}, "missing.nc"},
        {{notNetCDF, folder.File("out.md")}, "text.nc\" as a NetCDF file: NetCDF: Unknown file format"},
        {{Fixture("root_only.nc"), folder.File("no/such/folder/out.cdl")}, "out.cdl"},
        {{Fixture("root_only.nc"), folder.File("upper.MD")}, "upper.MD"},
    };
    // Root can write to the locked folder, so the case would not fail for it.
    if (::geteuid() != 0)
        cases.push_back({{Fixture("root_only.nc"), folder.File("locked/out.md")}, "Permission"});
    for (const auto& c : cases) {
        const auto run = runner.Describe(c.texts);
        EXPECT_EQ(run.executeResult, E_FAIL) << c.texts[1];
        const std::string error = LastError(run.messages);
        EXPECT_NE(error.find(c.inError), std::string::npos) << "error: " << error;
    }
    // Two cases name the same out.md, and neither may create it. The missing folders of the third
    // case must not appear either.
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"text.nc", "locked"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "locked"));
}

// The paths go in as UTF-8, are turned into UTF-16 for the tool and come back in the title message
// and in the file. Both must hold the same bytes as the input path.
TEST(DescribeTool, PathsOutsideAsciiWork) {
    ToolRunner runner;
    ScratchFolder folder;
    std::filesystem::create_directories(folder.Path() / "données");
    const std::string input = folder.File("données/mesure ü.nc");
    std::filesystem::copy_file(Fixture("root_only.nc"), input);
    const std::string output = folder.File("données/résumé.cdl");
    const auto run = runner.Describe({input, output});
    EXPECT_EQ(run.executeResult, S_OK) << LastError(run.messages);
    const auto tables = TableMessages(run.messages);
    ASSERT_FALSE(tables.empty());
    EXPECT_EQ(tables[0].text, "NetCDF File: " + input);
    // rfind with position 0 matches only at the start, so a result of 0 means the text begins with
    // this line.
    EXPECT_EQ(ReadWholeFile(output).rfind("NetCDF File: " + input + " {\n", 0), 0u);
}

TEST(DescribeTool, AnExistingOutputStaysWithoutOverwrite) {
    ToolRunner runner;
    ScratchFolder folder;
    const std::string out = folder.File("out.md");
    { std::ofstream(out) << "keep me"; }
    // The refused run goes first, so the same file shows both outcomes: its old content stays,
    // then the second run replaces it.
    const auto refused = runner.Describe({Fixture("root_only.nc"), out}, false);
    EXPECT_EQ(refused.executeResult, E_FAIL);
    EXPECT_EQ(ReadWholeFile(out), "keep me");
    const auto replaced = runner.Describe({Fixture("root_only.nc"), out}, true);
    EXPECT_EQ(replaced.executeResult, S_OK) << LastError(replaced.messages);
    EXPECT_EQ(ReadWholeFile(out).rfind("# NetCDF File Description\n", 0), 0u);
}

// Validation opens the input once for the run; a file that is changed or replaced before Execute must be
// read anew, not described from the validation's open.
TEST(DescribeTool, AFileChangedAfterValidationIsReadAnew) {
    ToolRunner runner;
    ScratchFolder folder;
    const std::string input = folder.File("input.nc");
    const std::string output = folder.File("out.cdl");
    // The path gets a new file while one opened earlier keeps the old content, so a tool that went
    // on with its open file would still describe the cube. The copy is made in the same folder, so
    // the rename stays within one file system.
    const auto replaceByRename = [&](const std::string& fixture) {
        std::filesystem::copy_file(Fixture(fixture), folder.File("next.nc"));
        std::filesystem::rename(folder.File("next.nc"), input);
    };
    // Here the file stays the same and only its content changes, so comparing the file's identity
    // alone would miss it. The temporary stream is closed at the end of the statement, which puts
    // the new content in place before Execute runs.
    const auto rewriteInPlace = [&](const std::string& fixture) {
        std::ofstream(input, std::ios::binary | std::ios::trunc) << ReadWholeFile(Fixture(fixture));
    };
    const struct {
        const char* what;
        std::function<void(const std::string&)> change;
    } cases[] = {{"replaced", replaceByRename}, {"rewritten", rewriteInPlace}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case finds the input left by the first, so the copy has to overwrite it.
        std::filesystem::copy_file(Fixture("cube.nc"), input,
                                   std::filesystem::copy_options::overwrite_existing);
        // Validate sees the cube; the change then happens between the calls, and Execute must see
        // root_only.nc. Overwrite is on because the second case also finds the first one's
        // out.cdl.
        const auto run = runner.Describe({input, output}, true, [&] { c.change("root_only.nc"); });
        EXPECT_TRUE(HasMessage(run.validation, GPMessageWarning, 3942));
        EXPECT_FALSE(HasMessage(run.messages, GPMessageWarning, 3942));
        EXPECT_EQ(run.executeResult, S_OK) << LastError(run.messages);
        const std::string cdl = ReadWholeFile(output);
        // The new file's title must be in the output and the cube's text must not, which also
        // rules out a mix of old and new content.
        EXPECT_NE(cdl.find("title = \"Root only\""), std::string::npos) << cdl;
        EXPECT_EQ(cdl.find("space time cube"), std::string::npos) << cdl;
    }
}

TEST(DescribeTool, TheModuleCanUnloadOnceTheToolsAreReleased) {
    ToolRunner runner;
    {
        // This tool is held while Describe() creates and releases one of its own, so S_FALSE is
        // due to the held one. Once the block ends, S_OK shows that neither the tool nor the
        // finished run left a reference behind.
        auto tool = runner.CreateTool();
        runner.Describe({Fixture("all_types.nc4")});
        EXPECT_EQ(runner.CanUnloadNow(), S_FALSE);
    }
    EXPECT_EQ(runner.CanUnloadNow(), S_OK);
}
