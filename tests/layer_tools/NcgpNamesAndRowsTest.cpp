// "ncgp run MakeNetCDFRasterLayer" with names written in another letter case than the file's, and with
// dimension_values rows it must refuse: what the map document records and the messages of the run.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "nlohmann/json.hpp"
#include "tests/layer_tools/NcgpProcess.h"
#include "tests/layer_tools/ToolValues.h"

#ifdef NCGP_EXECUTABLE

namespace {

using layer_tools_test::FileBytes;
using layer_tools_test::Fixture;
using layer_tools_test::Quoted;
using layer_tools_test::RunNcgp;
using nlohmann::json;

// Every message text of a --json run, validation and execution, one per line as "number: text".
std::string MessageTexts(const std::string& report) {
    // Text that is not a JSON object yields an empty result, the same as a report without
    // messages, so callers check the exit status as well.
    const json parsed = json::parse(report, nullptr, false);
    std::string texts;
    if (!parsed.is_object()) return texts;
    for (const char* list : {"validation", "messages"})
        for (const json& m : parsed.value(list, json::array()))
            texts += std::to_string(m.value("number", 0)) + ": " + m.value("text", "") + "\n";
    return texts;
}

// The layer as the document records it: "variable x y" and the fixed dimensions as " name=index".
std::string Recorded(const std::string& map, const std::string& name) {
    // A refused run on a fresh path may leave no document at all. That parses to a discarded value
    // and ends as the empty text that the refused cases expect.
    const json document = json::parse(FileBytes(map), nullptr, false);
    if (!document.is_object()) return {};
    for (const json& layer : document.value("layers", json::array())) {
        if (layer.value("name", "") != name) continue;
        const json c = layer.value("dataConnection", json::object());
        // Builds for example "Sst LON lat time=0". The names come from the record and not from the
        // command line, which is how the test sees whose spelling was kept.
        std::string text = c.value("variable", "") + " " + c.value("x", "") + " " + c.value("y", "");
        for (const json& d : c.value("dimensions", json::array()))
            text += " " + d.value("name", "") + "=" + std::to_string(d.value("index", -1));
        return text;
    }
    return {};
}

TEST(NcgpNamesAndRows, TheLayerRecordsTheFilesNamesAndEachRefusedRowIsNamed) {
    // One path serves all the cases, so the loop has to clear it before each run.
    const std::string map = "/tmp/layer-tools-names-" + std::to_string(::getpid()) + ".json";
    const std::string file = Quoted(Fixture("case_names.nc"));
    // The expected result of one run, where the recorded text and the message are both compared
    // with the file's own spelling.
    struct Case {
        const char* what;
        std::string values;  // after the file; the layer is called "out"
        int status;
        const char* recorded;  // what the document records; empty: no layer
        const char* message;   // a message the run must show; empty: none at all
    };
    // An exact name wins over one that differs in case: "Sst" is taken although "sST" exists,
    // while "SST" fits both and is refused. Of two rows for one dimension the later counts, yet
    // row numbers follow the user's list: in 'time 0;TIME 1;depth 0' two rows remain after
    // thinning, and depth is still reported as row 3. For the x dimension the variable's own LON
    // is preferred to the file's separate lon.
    const Case cases[] = {
        {"x differs from the variable's own dimension only in case; the file's lon is another one",
         "Sst lon lat out", 0, "Sst LON lat time=0", ""},
        {"every name in another case", "PAIR Lon LAT out 'dimension_values=TIME 2024-01-02;level 1'", 0,
         "pair LON lat time=1 level=1 Level=0", ""},
        {"a good row by index, its dimension in another case",
         "Sst LON lat out 'dimension_values=TIME 1' value_selection_method=BY_INDEX", 0, "Sst LON lat time=1",
         ""},
        {"rows for two dimensions that differ only in case keep one each",
         "pair LON lat out 'dimension_values=Level 1;level 0'", 0, "pair LON lat time=0 level=0 Level=1", ""},
        {"of two rows for one dimension the later stays, and the earlier is not tested",
         "Sst LON lat out 'dimension_values=time 2024-13-01;TIME 2024-01-02'", 0, "Sst LON lat time=1", ""},
        {"a variable two variables differ from only in case", "SST LON lat out", 1, "",
         "952: An error occurred: \"SST\" could be variable \"Sst\" or \"sST\""},
        {"a row dimension two dimensions differ from only in case",
         "pair LON lat out 'dimension_values=LEVEL 1'", 1, "",
         "239: Dimension values, row 1: \"LEVEL\" could be dimension \"level\" or \"Level\""},
        {"inf", "Sst LON lat out 'dimension_values=time inf'", 1, "",
         "239: Dimension values, row 1: inf is not a value of time."},
        {"-inf", "Sst LON lat out 'dimension_values=time -INF'", 1, "",
         "239: Dimension values, row 1: -INF is not a value of time."},
        {"nan", "Sst LON lat out 'dimension_values=time NaN'", 1, "",
         "239: Dimension values, row 1: NaN is not a value of time."},
        {"a date the dimension lacks", "Sst LON lat out 'dimension_values=time 2024-13-01'", 1, "",
         "239: Dimension values, row 1: time has no value 2024-13-01."},
        {"no value", "Sst LON lat out \"dimension_values=time ''\"", 1, "",
         "239: Dimension values, row 1: no value given."},
        {"a file dimension the variable lacks, counted as the user counts rows",
         "Sst LON lat out 'dimension_values=time 2024-01-01;depth 5'", 1, "",
         "239: Dimension values, row 2: the variable has no dimension depth (the file has one)."},
        {"rows counted as the user counts them, a thinned row included",
         "Sst LON lat out 'dimension_values=time 0;TIME 1;depth 0' value_selection_method=BY_INDEX", 1, "",
         "239: Dimension values, row 3: the variable has no dimension depth (the file has one)."},
        {"a dimension of a variable with nothing to fix", "sST LON lat out 'dimension_values=depth 5'", 1, "",
         "239: Dimension values, row 1: the variable has no dimension depth (the file has one)."},
        {"y named as a row", "Sst LON lat out 'dimension_values=LAT 11'", 1, "",
         "239: Dimension values, row 1: lat is the x, y or band dimension of the layer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the layer "out" of an earlier case would still be recorded, and a new run
        // would meet a name already in use.
        std::remove(map.c_str());
        // --json puts the validation and execution messages on stdout as one report, which
        // MessageTexts reads.
        const auto outcome =
            RunNcgp("--json --map " + Quoted(map) + " run MakeNetCDFRasterLayer " + file + " " + c.values);
        EXPECT_EQ(outcome.status, c.status) << outcome.All();
        EXPECT_EQ(Recorded(map, "out"), c.recorded) << FileBytes(map);
        const std::string texts = MessageTexts(outcome.out);
        if (*c.message == '\0') {
            // Compared for equality because a search for an empty text succeeds in any output and
            // would let unexpected messages pass.
            EXPECT_EQ(texts, "") << outcome.All();
        } else {
            EXPECT_NE(texts.find(c.message), std::string::npos) << texts;
        }
        // A refused row leaves the parameter's own message as it always was.
        if (std::string(c.message).rfind("239", 0) == 0) {
            // Message 239 explains a single row, and 238 is the summary for the whole parameter,
            // so both must appear. The ambiguous variable fails with 952 before any row matters
            // and is left out of this check.
            EXPECT_NE(texts.find("238: At least one row names a dimension or a value that the variable does "
                                 "not have."),
                      std::string::npos)
                << texts;
        }
    }
    // The loop clears the document before a run and not after it, so the last case's files are
    // still here.
    std::remove(map.c_str());
    std::remove((map + ".lock").c_str());
}

}  // namespace

#endif
