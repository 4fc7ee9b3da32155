// ncgp with a map document: the layers MakeNetCDFRasterLayer keeps in it (read back as plain JSON), what
// "ncgp show" prints of them, default output names, and runs that fail leaving the document as it was.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "nlohmann/json.hpp"
#include "tests/layer_tools/NcgpProcess.h"
#include "tests/layer_tools/ToolValues.h"

#ifdef NCGP_EXECUTABLE

namespace {

using layer_tools_test::FileBytes;
using layer_tools_test::Fixture;
using layer_tools_test::NcgpOutcome;
using layer_tools_test::Quoted;
using layer_tools_test::RunNcgp;
using nlohmann::json;

// A test gets a document path of its own, and nothing exists there until a run or the test writes
// it. Runs are separate processes, so what Document and Layer read afterwards is what a run saved
// to disk.
class NcgpMapDocument : public ::testing::Test {
  protected:
    void TearDown() override {
        // std::remove on a path that does not exist just returns an error, so a test that left no
        // document or no lock file needs no special case.
        std::remove(map_.c_str());
        std::remove((map_ + ".lock").c_str());
    }

    // The map path is quoted here, but the arguments go to the shell as they are, so callers quote
    // paths and any row holding spaces or semicolons.
    NcgpOutcome Run(const std::string& arguments) const {
        return RunNcgp("--map " + Quoted(map_) + " " + arguments);
    }

    NcgpOutcome MakeLayer(const std::string& fixture, const std::string& values) const {
        return Run("run MakeNetCDFRasterLayer " + Quoted(Fixture(fixture.c_str())) + " " + values);
    }

    // With exceptions switched off, a missing or malformed document gives a discarded value, for
    // which is_object() is false.
    json Document() const { return json::parse(FileBytes(map_), nullptr, false); }

    // The layer record of that name in the document, or null.
    json Layer(const std::string& name) const {
        const json document = Document();
        // value() throws when called on something that is not an object, so an unreadable document
        // has to be answered with null first.
        if (!document.is_object()) return nullptr;
        for (const json& layer : document.value("layers", json::array()))
            if (layer.value("name", "") == name) return layer;
        return nullptr;
    }

    // The process id keeps parallel test processes apart and the test name keeps the tests of one
    // process apart. current_test_info() is set here because gtest builds the fixture while its
    // test is the current one.
    std::string map_ = "/tmp/layer-tools-map-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
};

// One run and the record it should leave. The layer name inside values has to equal name, because
// the record is looked up by it.
struct LayerCase {
    const char* name;
    const char* fixture;
    std::string values;
    const char* band;
    const char* registration;
    // The fixed dimensions as "name=index=value", in the document's order.
    std::vector<std::string> dimensions;
    // The slice's smallest and largest cell, from the fixture's formula.
    double minimum;
    // The slice at time index 1 and depth index 1 runs from 1100 to 1134 and the one at time 0 and
    // depth 2 from 200 to 234, so a wrong slice shows up in these two numbers.
    double maximum;
};

// Flattens the records to texts such as "time=1=2000-02-01", so one vector comparison covers
// names, indexes, values and order. A missing index becomes -1 and a missing list an empty vector,
// which is what a layer without fixed dimensions expects.
std::vector<std::string> Dimensions(const json& connection) {
    std::vector<std::string> rows;
    for (const json& d : connection.value("dimensions", json::array()))
        rows.push_back(d.value("name", "") + "=" + std::to_string(d.value("index", -1)) + "=" +
                       d.value("value", ""));
    return rows;
}

TEST_F(NcgpMapDocument, KeepsTheLayerAsTheRunDefinedIt) {
    // Rows are given by value or by index, and options by position or as name=value. A dimension
    // without a row falls back to its first position: by_value_upper_left names only depth, and
    // its time is recorded as index 0.
    const LayerCase cases[] = {
        {"by_value_center",
         "latlon_time_depth.nc",
         "temp lon lat by_value_center 'dimension_values=time 2000-02-01T00:00:00;depth 10'",
         "",
         "CENTER",
         {"time=1=2000-02-01", "depth=1=10"},
         1100,
         1134},
        {"by_index_lower_left",
         "latlon_time_depth.nc",
         "temp lon lat by_index_lower_left 'dimension_values=time 0;depth 2' value_selection_method=BY_INDEX "
         "cell_registration=LOWER_LEFT",
         "",
         "LOWER_LEFT",
         {"time=0=2000-01-01", "depth=2=20"},
         200,
         234},
        {"by_value_upper_left",
         "latlon_time_depth.nc",
         "temp lon lat by_value_upper_left 'dimension_values=depth 20' cell_registration=UPPER_LEFT",
         "",
         "UPPER_LEFT",
         {"time=0=2000-01-01", "depth=2=20"},
         200,
         234},
        {"projected",
         "projected_grid_mapping.nc",
         "height x y projected cell_registration=UPPER_LEFT",
         "",
         "UPPER_LEFT",
         {},
         0,
         23},
        {"north_to_south", "north_to_south.nc", "field lon lat north_to_south", "", "CENTER", {}, 0, 23},
        {"bands_by_value",
         "bands.nc",
         "wind lon lat bands_by_value band_dimension=level 'dimension_values=time 2010-06-01T06:00:00' "
         "cell_registration=LOWER_LEFT",
         "level",
         "LOWER_LEFT",
         {"time=1=2010-06-01T06:00:00"},
         1000,
         1012},
        {"bands_by_index",
         "bands.nc",
         "wind lon lat bands_by_index level 'time 1' BY_INDEX UPPER_LEFT",
         "level",
         "UPPER_LEFT",
         {"time=1=2010-06-01T06:00:00"},
         1000,
         1012},
    };
    // The cases share one document, so each later run also has to keep the layers made before it.
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const NcgpOutcome made = MakeLayer(c.fixture, c.values);
        ASSERT_EQ(made.status, 0) << made.All();
        const json layer = Layer(c.name);
        ASSERT_TRUE(layer.is_object()) << FileBytes(map_);
        EXPECT_EQ(layer.value("kind", ""), "raster");
        const json connection = layer.value("dataConnection", json::object());
        EXPECT_EQ(connection.value("workspace", ""), Fixture(c.fixture));
        // The fallback is an empty text, so a record without a band and one with an empty band
        // both match the cases that have no band dimension.
        EXPECT_EQ(connection.value("band", ""), c.band);
        EXPECT_EQ(connection.value("cellRegistration", ""), c.registration);
        EXPECT_EQ(Dimensions(connection), c.dimensions);
        const json statistics = layer.value("renderer", json::object()).value("statistics", json::object());
        // The expected extremes are whole numbers that a double holds exactly, hence the exact
        // comparison. The fallback -1 equals none of them, so a missing statistic fails.
        EXPECT_EQ(statistics.value("minimum", -1.0), c.minimum);
        EXPECT_EQ(statistics.value("maximum", -1.0), c.maximum);

        const NcgpOutcome shown = Run(std::string("show ") + c.name);
        ASSERT_EQ(shown.status, 0) << shown.All();
        // The newline belongs to the searched text, so a longer name that merely starts with this
        // one does not match.
        EXPECT_NE(shown.out.find(std::string("layer: ") + c.name + "\n"), std::string::npos) << shown.out;
        EXPECT_NE(shown.out.find(std::string("cell registration: ") + c.registration + "\n"),
                  std::string::npos)
            << shown.out;
        const NcgpOutcome asJson = Run(std::string("--json show ") + c.name);
        ASSERT_EQ(asJson.status, 0) << asJson.All();
        // Parsed values are compared, not texts, so spacing and the order of keys do not matter.
        EXPECT_EQ(json::parse(asJson.out, nullptr, false), layer);
    }
    // Every layer is kept side by side, in the order made.
    EXPECT_EQ(Document().value("layers", json::array()).size(), std::size(cases));
}

TEST_F(NcgpMapDocument, ShowPrintsTheFixedDimensionsWithTheirValues) {
    ASSERT_EQ(MakeLayer("latlon_time_depth.nc",
                        "temp lon lat t 'dimension_values=time 1;depth 2' value_selection_method=BY_INDEX")
                  .status,
              0);
    const NcgpOutcome shown = Run("show t");
    // Both lines are searched as one text, which also checks their order and that nothing stands
    // between them. The rows were given as indexes 1 and 2, and the listing has to translate them
    // to 2000-02-01 and 20.
    EXPECT_NE(shown.out.find("  time = 2000-02-01 (index 1)\n  depth = 20 (index 2)\n"), std::string::npos)
        << shown.out;
}

TEST_F(NcgpMapDocument, AnOutputLeftEmptyTakesTheDefaultNameNotInUse) {
    // The values stop after the y dimension, so the run has to name the layer: temp gives
    // temp_Layer, and temp_Layer1 once that is taken.
    const std::string values = "temp lon lat";
    const NcgpOutcome first = MakeLayer("latlon_time_depth.nc", values);
    ASSERT_EQ(first.status, 0) << first.All();
    EXPECT_TRUE(Layer("temp_Layer").is_object()) << FileBytes(map_);
    const NcgpOutcome second = MakeLayer("latlon_time_depth.nc", values);
    ASSERT_EQ(second.status, 0) << second.All();
    EXPECT_TRUE(Layer("temp_Layer1").is_object()) << FileBytes(map_);
    // The first layer is looked up again, since the second run must add a layer and not replace
    // it.
    EXPECT_TRUE(Layer("temp_Layer").is_object());
}

TEST(NcgpWithoutMap, RunsAndSaysTheLayerIsNotKept) {
    const NcgpOutcome outcome =
        RunNcgp("run MakeNetCDFRasterLayer " + Quoted(Fixture("latlon_time_depth.nc")) + " temp lon lat");
    EXPECT_EQ(outcome.status, 0) << outcome.All();
    // The run succeeds without a document, and the notice that the layer is lost goes to stderr.
    EXPECT_NE(outcome.err.find("not kept"), std::string::npos) << outcome.err;
}

TEST_F(NcgpMapDocument, AFailedRunLeavesTheDocumentAsItWas) {
    ASSERT_EQ(MakeLayer("latlon_time_depth.nc", "temp lon lat kept").status, 0);
    const std::string before = FileBytes(map_);
    // The failures have different causes: an index the dimension lacks, an unknown variable, and a
    // name that matches the kept layer when letter case is ignored.
    const std::string failing[] = {
        "temp lon lat other 'dimension_values=depth 7' value_selection_method=BY_INDEX",
        "salinity lon lat other",
        "temp lon lat KEPT",  // a layer the document keeps, without --overwrite
    };
    for (const std::string& values : failing) {
        const NcgpOutcome outcome = MakeLayer("latlon_time_depth.nc", values);
        EXPECT_EQ(outcome.status, 1) << values << "\n" << outcome.All();
        EXPECT_EQ(FileBytes(map_), before) << values;
    }
    const NcgpOutcome replaced =
        MakeLayer("latlon_time_depth.nc", "temp lon lat KEPT 'dimension_values=depth 20' --overwrite");
    EXPECT_EQ(replaced.status, 0) << replaced.All();
    // A count of one shows that KEPT took the place of kept and was not added beside it.
    EXPECT_EQ(Document().value("layers", json::array()).size(), 1u) << FileBytes(map_);
}

TEST_F(NcgpMapDocument, ADocumentThatCannotBeReadStopsTheRunUntouched) {
    { std::ofstream(map_) << "{\"not\": \"a map\"}\n"; }
    // The text is valid JSON but no map, so the run must refuse it for its content and may not
    // overwrite it with a new document.
    const std::string before = FileBytes(map_);
    const NcgpOutcome outcome = MakeLayer("latlon_time_depth.nc", "temp lon lat x");
    EXPECT_EQ(outcome.status, 1) << outcome.All();
    EXPECT_NE(outcome.err.find("map document"), std::string::npos) << outcome.err;
    EXPECT_EQ(FileBytes(map_), before);
}

// Without --map a layer that is not kept is fine, but a document that was asked for and cannot be
// written has to fail the run.
TEST(NcgpMapDocumentFolder, AMissingFolderFailsTheRun) {
    const NcgpOutcome outcome = RunNcgp("--map /nonexistent-folder/map.json run MakeNetCDFRasterLayer " +
                                        Quoted(Fixture("latlon_time_depth.nc")) + " temp lon lat x");
    EXPECT_EQ(outcome.status, 1) << outcome.All();
    EXPECT_NE(outcome.err.find("map document"), std::string::npos) << outcome.err;
}

TEST_F(NcgpMapDocument, ShowReportsWhatIsMissing) {
    ASSERT_EQ(MakeLayer("latlon_time_depth.nc", "temp lon lat kept").status, 0);
    struct Case {
        std::string arguments;
        int status;
        const char* shown;
    };
    // Status 2 answers a command line that is wrong in itself, status 1 a proper request for a
    // layer the document lacks. The last case finds the layer in another letter case and prints
    // the name as it was kept.
    const Case cases[] = {
        {"--map " + Quoted(map_) + " show", 2, "needs the name of a layer"},
        {"show kept", 2, "--map FILE"},
        {"--map " + Quoted(map_) + " show kept other", 2, "one layer name"},
        {"--map " + Quoted(map_) + " show nothing", 1, "has no layer \"nothing\""},
        {"--map " + Quoted(map_) + " show KEPT", 0, "layer: kept"},
    };
    for (const Case& c : cases) {
        // Calls RunNcgp directly because one case has to leave --map out, which Run would add.
        const NcgpOutcome outcome = RunNcgp(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.All();
        EXPECT_NE(outcome.All().find(c.shown), std::string::npos) << c.arguments << "\n" << outcome.All();
    }
}

}  // namespace

#endif
