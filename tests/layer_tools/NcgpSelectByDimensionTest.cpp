// "SelectByDimension" driven through ncgp on a kept raster layer: the layer shows the slice asked for (its
// statistics checked against the cells ncdump prints of that slice), its stretch labels follow the new data,
// and bad inputs fail naming the parameter with the map document left as it was.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <vector>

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

// These sizes have to match time_depth_grid.nc. With its three times they give 3 * 2 * 3 * 4 = 72
// cells.
constexpr int kLat = 3, kLon = 4, kDepth = 2;

// The cells of sst as ncdump prints them, in the file's order (time, depth, lat, lon).
std::vector<double> DumpedCells(const std::string& file) {
    FILE* pipe = ::popen(("ncdump -v sst " + Quoted(file)).c_str(), "r");
    std::string text;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    if (pipe) ::pclose(pipe);
    // The search for the values starts after "data:", so the declarations in the header are passed
    // over. If either text is missing, or ncdump could not be started, the result is empty.
    const std::size_t data = text.find("data:");
    const std::size_t start = text.find("sst =", data);
    std::vector<double> cells;
    if (data == std::string::npos || start == std::string::npos) return cells;
    // "sst =" is five characters long, so the text begins right after it and ends before the
    // closing semicolon.
    std::string values = text.substr(start + 5, text.find(';', start) - start - 5);
    std::replace(values.begin(), values.end(), ',', ' ');
    std::istringstream in(values);
    // Reading stops at the first token that is not a number, so callers check the count before
    // they trust the cells.
    for (double v; in >> v;) cells.push_back(v);
    return cells;
}

std::vector<double> Slice(const std::vector<double>& cells, int time, int depth) {
    // Time varies slowest, then depth: time 2 and depth 1 start at cell (2 * 2 + 1) * 12 = 60 and
    // end at 71. The caller must pass all 72 cells, as nothing here checks the range. Within a
    // slice the cell of a point is lat * kLon + lon.
    const auto first = cells.begin() + (time * kDepth + depth) * kLat * kLon;
    return std::vector<double>(first, first + kLat * kLon);
}

// Prepares a document with two raster layers under their default names, sst_Layer at the first
// time and depth and land_Layer, and removes it after the test.
class NcgpSelectByDimension : public ::testing::Test {
  protected:
    void SetUp() override {
        const NcgpOutcome made = Run("run MakeNetCDFRasterLayer " + Quoted(file_) +
                                     " sst lon lat 'dimension_values=time 2020-01-01;depth 0'");
        // A fatal failure in SetUp makes gtest skip the test body, while TearDown still runs.
        ASSERT_EQ(made.status, 0) << made.All();
        // The land layer is made without dimension rows. It serves as an input that
        // SelectByDimension has to refuse.
        const NcgpOutcome flat = Run("run MakeNetCDFRasterLayer " + Quoted(file_) + " land lon lat");
        ASSERT_EQ(flat.status, 0) << flat.All();
    }
    void TearDown() override {
        std::remove(map_.c_str());
        std::remove((map_ + ".lock").c_str());
    }

    NcgpOutcome Run(const std::string& arguments) const {
        return RunNcgp("--map " + Quoted(map_) + " " + arguments);
    }

    json Layer(const std::string& name) const {
        const json document = json::parse(FileBytes(map_), nullptr, false);
        // Relies on the document that SetUp wrote: value() throws if the file does not hold a JSON
        // object.
        for (const json& layer : document.value("layers", json::array()))
            if (layer.value("name", "") == name) return layer;
        return nullptr;
    }

    std::string file_ = Fixture("time_depth_grid.nc");
    // Evaluated for each test, as gtest builds a new fixture object per test, so the path carries
    // the name of the running one.
    std::string map_ = "/tmp/layer-tools-select-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
};

// The state carries over from case to case: the first moves to time 2, depth 1, then 'time 1'
// gives (1, 1) and 'depth 0' gives (1, 0). Without a method a row is read as a value, so 50 means
// depth index 1.
TEST_F(NcgpSelectByDimension, TheLayerShowsTheSliceAskedForWithStatisticsOfItsCells) {
    struct Case {
        const char* arguments;
        int time, depth;
        const char* shownTime;
    };
    // Applied in order on one layer: a row that names one dimension keeps the other where it was.
    const Case cases[] = {
        {"'time 2020-01-03;depth 50'", 2, 1, "time = 2020-01-03 (index 2)"},
        {"'time 1' BY_INDEX", 1, 1, "time = 2020-01-02 (index 1)"},
        {"'depth 0' BY_VALUE", 1, 0, "time = 2020-01-02 (index 1)"},
        {"'time 0;depth 1' by_index", 0, 1, "time = 2020-01-01 (index 0)"},
    };
    // ncdump is a reader independent of ncgp, so a slice that ncgp reads wrongly cannot also shift
    // the expected numbers.
    const std::vector<double> cells = DumpedCells(file_);
    // Slice does not check its range, so the test has to stop here if the dump is incomplete.
    ASSERT_EQ(cells.size(), std::size_t{3 * kDepth * kLat * kLon});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const NcgpOutcome run = Run(std::string("run SelectByDimension sst_Layer ") + c.arguments);
        ASSERT_EQ(run.status, 0) << run.All();
        const NcgpOutcome shown = Run("show sst_Layer");
        EXPECT_NE(shown.out.find(c.shownTime), std::string::npos) << shown.out;

        const json layer = Layer("sst_Layer");
        // operator[] on a const json needs the key to be there, unlike value() with its fallback.
        const json dimensions = layer["dataConnection"]["dimensions"];
        ASSERT_EQ(dimensions.size(), 2u);
        EXPECT_EQ(dimensions[0].value("index", -1), c.time);
        EXPECT_EQ(dimensions[1].value("index", -1), c.depth);
        const std::vector<double> slice = Slice(cells, c.time, c.depth);
        const double low = *std::min_element(slice.begin(), slice.end());
        const double high = *std::max_element(slice.begin(), slice.end());
        // The 0.0 makes the sum a double; an integer start value would cut off the fraction at
        // every step.
        const double mean = std::accumulate(slice.begin(), slice.end(), 0.0) / slice.size();
        const json statistics = layer["renderer"]["statistics"];
        // The expected numbers come from decimal text that ncdump may have rounded, hence the
        // tolerance.
        EXPECT_NEAR(statistics.value("minimum", -1.0), low, 1e-4);
        EXPECT_NEAR(statistics.value("maximum", -1.0), high, 1e-4);
        EXPECT_NEAR(statistics.value("mean", -1.0), mean, 1e-4);
        char lowLabel[64], highLabel[64];
        // The labels are compared as exact texts, the low one first, with up to six significant
        // digits and no trailing zeros.
        std::snprintf(lowLabel, sizeof lowLabel, "Low : %.6g", low);
        std::snprintf(highLabel, sizeof highLabel, "High : %.6g", high);
        EXPECT_EQ(layer["renderer"]["labels"], json::array({lowLabel, highLabel}));
    }
}

TEST_F(NcgpSelectByDimension, ATableWithoutRowsShowsTheFirstPositionOfEveryDimension) {
    // Moves both dimensions away from index 0 first; SetUp leaves them there, and the return to
    // the first position would not show otherwise.
    ASSERT_EQ(Run("run SelectByDimension sst_Layer 'time 2;depth 1' BY_INDEX").status, 0);
    const NcgpOutcome run = Run("run SelectByDimension sst_Layer");
    ASSERT_EQ(run.status, 0) << run.All();
    const json dimensions = Layer("sst_Layer")["dataConnection"]["dimensions"];
    ASSERT_EQ(dimensions.size(), 2u);
    EXPECT_EQ(dimensions[0].value("index", -1), 0);
    EXPECT_EQ(dimensions[1].value("index", -1), 0);
}

TEST_F(NcgpSelectByDimension, BadInputsFailNamingTheParameterAndLeaveTheDocumentAsItWas) {
    struct Case {
        const char* arguments;
        const char* parameter;
        const char* reason;
    };
    // A layer made by the NetCDF tool takes exact values only: 'depth 7' is refused, not moved to
    // the nearest depth. By index, anything but a whole number from 0 to 2 is refused for time, so
    // 2.5 is not rounded.
    const Case cases[] = {
        {"nothing_kept 'time 1'", "in_layer_or_table", "nothing_kept"},
        {"land_Layer 'time 1'", "in_layer_or_table", "1783"},
        {"sst_Layer 'height 1'", "dimension_values", "no dimension height"},
        {"sst_Layer 'lat 1' BY_INDEX", "dimension_values", "lat is the x, y or band dimension"},
        {"sst_Layer 'time 99' BY_INDEX", "dimension_values", "99 is not an index of time (0 to 2)"},
        {"sst_Layer 'time -3' BY_INDEX", "dimension_values", "-3 is not an index of time"},
        {"sst_Layer 'time 2.5' BY_INDEX", "dimension_values", "2.5 is not an index of time"},
        {"sst_Layer 'time 2020-13-45'", "dimension_values", "time has no value 2020-13-45"},
        {"sst_Layer 'depth 7'", "dimension_values", "depth has no value 7"},
    };
    const std::string before = FileBytes(map_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const NcgpOutcome run = Run(std::string("run SelectByDimension ") + c.arguments);
        EXPECT_EQ(run.status, 1) << run.All();
        // The brackets are part of the searched text, so the parameter has to be named as the
        // source of the message and not just mentioned.
        EXPECT_NE(run.All().find(std::string("[") + c.parameter + "]"), std::string::npos) << run.All();
        EXPECT_NE(run.All().find(c.reason), std::string::npos) << run.All();
        // One copy of the bytes serves all the cases, so a change made by any of them would also
        // show in those after it.
        EXPECT_EQ(FileBytes(map_), before);
    }
}

// The third column (sst) of the rows "ncgp show NAME --rows 12" prints of a feature layer or table view.
std::vector<double> ShownSst(const std::string& text) {
    std::vector<double> values;
    // The heading contains the row count, so callers have to use --rows 12, which is one full
    // slice of 3 by 4 points.
    const std::size_t first = text.find("first 12 rows:\n");
    if (first == std::string::npos) return values;
    std::istringstream in(text.substr(first));
    std::string line;
    std::getline(in, line);  // the heading
    std::getline(in, line);  // the field names
    while (std::getline(in, line)) {
        std::istringstream cells(line);
        double lat = 0, lon = 0, sst = 0;
        // A line that does not start with three numbers is skipped, and the caller notices a lost
        // row by the count.
        if (cells >> lat >> lon >> sst) values.push_back(sst);
    }
    return values;
}

// Both kinds of layer use lat and lon as row dimensions, in that order, so their rows come in the
// order of the cells of a slice and can be compared one by one.
TEST_F(NcgpSelectByDimension, FeatureLayersAndTableViewsShowTheRowsOfTheNewSlice) {
    ASSERT_EQ(Run("run MakeNetCDFFeatureLayer " + Quoted(file_) +
                  " sst lon lat points 'lat;lon' 'dimension_values=time 2020-01-01;depth 0'")
                  .status,
              0);
    ASSERT_EQ(
        Run("run MakeNetCDFTableView " + Quoted(file_) + " sst view 'lat;lon' 'time 2020-01-01;depth 0'")
            .status,
        0);
    struct Case {
        const char* layer;
        const char* arguments;
        int time, depth;
    };
    const Case cases[] = {
        {"points", "'time 2020-01-03;depth 50'", 2, 1},
        {"points", "'time 1' BY_INDEX", 1, 1},
        {"view", "'depth 50;time 2020-01-02'", 1, 1},
        {"view", "'time 2;depth 0' BY_INDEX", 2, 0},
    };
    const std::vector<double> cells = DumpedCells(file_);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " " + c.arguments);
        const NcgpOutcome run = Run(std::string("run SelectByDimension ") + c.layer + " " + c.arguments);
        ASSERT_EQ(run.status, 0) << run.All();
        const NcgpOutcome shown = Run(std::string("show ") + c.layer + " --rows 12");
        ASSERT_EQ(shown.status, 0) << shown.All();
        const std::vector<double> slice = Slice(cells, c.time, c.depth);
        const std::vector<double> rows = ShownSst(shown.out);
        // The loop below indexes both vectors with one counter, so different lengths have to end
        // the test first.
        ASSERT_EQ(rows.size(), slice.size()) << shown.out;
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(rows[i], slice[i], 1e-4) << "row " << i;
    }
    const std::string before = FileBytes(map_);
    // lat is a row dimension of this layer and varies from row to row, so it cannot be fixed at
    // one position.
    const NcgpOutcome refused = Run("run SelectByDimension points 'lat 1' BY_INDEX");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.All().find("[dimension_values]"), std::string::npos) << refused.All();
    EXPECT_EQ(FileBytes(map_), before);
}

// The colour of the default ramp (blue, cyan, green, yellow, red at even steps) at t in [0, 1].
std::array<int, 3> RampColour(double t) {
    const double stops[5][3] = {{0, 0, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0}};
    // The five stops bound four equal parts. For t = 0.375 the position is 1.5, halfway from cyan
    // to green, which gives (0, 255, 128) after rounding.
    const double at = std::clamp(t, 0.0, 1.0) * 4;
    // At t = 1 the position is 4 and the next stop would lie past the table. Held at 3, the
    // fraction becomes 1 and the result is exactly red.
    const int i = std::min(3, static_cast<int>(at));
    std::array<int, 3> rgb{};
    for (int k = 0; k < 3; ++k)
        rgb[k] = static_cast<int>(std::lround(stops[i][k] + (stops[i + 1][k] - stops[i][k]) * (at - i)));
    return rgb;
}

// The pixel of the picture as gdallocationinfo reads it: red, green, blue, alpha.
std::vector<int> Pixel(const std::string& png, int x, int y) {
    // With -valonly the tool prints one number per band on a line of its own. If it fails, the
    // vector comes back short, so callers check its size or compare it whole.
    FILE* pipe = ::popen(
        ("gdallocationinfo -valonly " + Quoted(png) + " " + std::to_string(x) + " " + std::to_string(y))
            .c_str(),
        "r");
    std::vector<int> bands;
    char line[64];
    while (pipe && std::fgets(line, sizeof line, pipe)) bands.push_back(std::atoi(line));
    if (pipe) ::pclose(pipe);
    return bands;
}

// Gives the kept layer of that name the renderer record, as a map document may give one.
void GiveRenderer(const std::string& map, const std::string& name, const json& renderer) {
    json document = json::parse(FileBytes(map));
    // Iterates by reference so that the record is changed inside the document that is written
    // back.
    for (json& layer : document["layers"])
        if (layer.value("name", "") == name) layer["renderer"] = renderer;
    // The temporary stream is closed at the end of the statement, so the next ncgp process reads
    // the whole text. The file is rewritten in compact form, so a copy of the bytes for later
    // comparison has to be taken after this call.
    std::ofstream(map) << document.dump();
}

TEST_F(NcgpSelectByDimension, AFeatureLayersRendererIsComputedAnewFromTheNewSlice) {
    ASSERT_EQ(Run("run MakeNetCDFFeatureLayer " + Quoted(file_) +
                  " sst lon lat points 'lat;lon' 'dimension_values=time 2020-01-01;depth 0'")
                  .status,
              0);
    ASSERT_EQ(Run("run MakeNetCDFFeatureLayer " + Quoted(file_) +
                  " sst lon lat kinds 'lat;lon' 'dimension_values=time 2020-01-01;depth 0'")
                  .status,
              0);
    // The minimum, bounds and labels given here must all be replaced by ones computed from the new
    // slice, while the colours and the number of classes stay.
    GiveRenderer(map_, "points",
                 {{"type", "classBreaks"},
                  {"field", "sst"},
                  {"classification", "equal interval"},
                  {"minimum", 0},
                  {"bothBounds", true},
                  {"classes",
                   {{{"upper", 1}, {"label", "a"}, {"rgb", {255, 0, 0}}},
                    {{"upper", 2}, {"label", "b"}, {"rgb", {0, 255, 0}}},
                    {{"upper", 3}, {"label", "c"}, {"rgb", {0, 0, 255}}}}}});
    // A single class for the value "0" supplies the colour that all the new classes are expected
    // to take over.
    GiveRenderer(
        map_, "kinds",
        {{"type", "uniqueValues"},
         {"field", "sst"},
         {"groups",
          {{{"heading", "sst"}, {"classes", {{{"value", "0"}, {"label", "0"}, {"rgb", {9, 9, 9}}}}}}}}});
    ASSERT_EQ(Run("run SelectByDimension points 'time 2;depth 1' BY_INDEX").status, 0);
    ASSERT_EQ(Run("run SelectByDimension kinds 'time 2;depth 1' BY_INDEX").status, 0);

    const std::vector<double> slice = Slice(DumpedCells(file_), 2, 1);
    const double low = *std::min_element(slice.begin(), slice.end());
    const double high = *std::max_element(slice.begin(), slice.end());
    const json breaks = Layer("points")["renderer"];
    EXPECT_NEAR(breaks.value("minimum", -1.0), low, 1e-4);
    ASSERT_EQ(breaks["classes"].size(), 3u);
    const char* colours[] = {"[255,0,0]", "[0,255,0]", "[0,0,255]"};
    for (int i = 0; i < 3; ++i) {
        const json c = breaks["classes"][i];
        // Equal intervals split the range of the slice in three: values from 210 to 213 would give
        // the upper bounds 211, 212 and 213 and the first label "210 - 211".
        const double upper = low + (high - low) * (i + 1) / 3;
        EXPECT_NEAR(c.value("upper", -1.0), upper, 1e-4) << i;
        EXPECT_EQ(c["rgb"].dump(), colours[i]);
        char label[64];
        std::snprintf(label, sizeof label, "%.6g - %.6g", low + (high - low) * i / 3, upper);
        EXPECT_EQ(c.value("label", ""), label);
    }
    const NcgpOutcome shown = Run("show points");
    EXPECT_NE(shown.out.find("class breaks renderer: equal interval of field \"sst\", 3 classes"),
              std::string::npos)
        << shown.out;

    // One class per distinct value, sorted as texts, each in the colour of the one old class.
    std::vector<std::string> expected;
    // Duplicates are not removed, so the comparison below needs a slice whose cells all print
    // differently.
    for (double v : slice) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        expected.push_back(text);
    }
    // Text order is not number order: "10" comes before "9".
    std::sort(expected.begin(), expected.end());
    const json classes = Layer("kinds")["renderer"]["groups"][0]["classes"];
    std::vector<std::string> values;
    for (const json& c : classes) {
        values.push_back(c.value("value", ""));
        EXPECT_EQ(c.value("label", ""), values.back());
        EXPECT_EQ(c["rgb"].dump(), "[9,9,9]");
    }
    EXPECT_EQ(values, expected);

    // The picture: each point (lon 10 to 13, lat 40 to 42: 480 pixels over 3 degrees, 12 from the corner) in
    // the colour of its class of the new slice.
    const std::string png = map_ + ".png";
    ASSERT_EQ(Run("show points --png " + Quoted(png)).status, 0);
    const int rgb[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int lat = 0; lat < kLat; ++lat)
        for (int lon = 0; lon < kLon; ++lon) {
            const double v = slice[lat * kLon + lon];
            // Divides by the class width, so the largest value gives 3 and is held in the last
            // class, index 2.
            const int k = std::min(2, static_cast<int>((v - low) / ((high - low) / 3)));
            // One degree is 480 / 3 = 160 pixels. Rows count from the top, so lat index 2 lies at
            // y = 12 and lat index 0 at y = 12 + 320 = 332.
            const std::vector<int> got = Pixel(png, 12 + lon * 160, 12 + (2 - lat) * 160);
            ASSERT_EQ(got.size(), 4u);
            EXPECT_EQ((std::vector<int>{got[0], got[1], got[2]}),
                      (std::vector<int>{rgb[k][0], rgb[k][1], rgb[k][2]}))
                << "lat " << lat << ", lon " << lon << ", value " << v;
        }
    std::remove(png.c_str());

    // A renderer record the map cannot read is refused with the reason, and the document is left as it
    // was.
    struct Bad {
        json renderer;
        const char* reason;
    };
    // The refusals in turn: a classification name that is not known, bounds that go down from 2 to
    // 1, a colour part of 300 where 255 is the largest, and a type that is neither of the two
    // supported here.
    const Bad bad[] = {
        {{{"type", "classBreaks"}, {"field", "sst"}, {"classification", "geometric"}},
         "unknown classification"},
        {{{"type", "classBreaks"},
          {"field", "sst"},
          {"classes", {{{"upper", 2}, {"rgb", {1, 2, 3}}}, {{"upper", 1}, {"rgb", {1, 2, 3}}}}}},
         "do not ascend"},
        {{{"type", "classBreaks"}, {"field", "sst"}, {"classes", {{{"upper", 2}, {"rgb", {1, 2, 300}}}}}},
         "without an upper bound or a colour"},
        {{{"type", "pie"}}, "neither"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.reason);
        GiveRenderer(map_, "points", b.renderer);
        // Taken after GiveRenderer, which rewrites the file itself. The refused run has to keep
        // even the bad record byte for byte.
        const std::string before = FileBytes(map_);
        const NcgpOutcome refused = Run("run SelectByDimension points 'time 0' BY_INDEX");
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.All().find(b.reason), std::string::npos) << refused.All();
        EXPECT_EQ(FileBytes(map_), before);
    }
}

// A raster layer given a classified colorizer: a new slice relabels every class "≤" and its value in the
// number format reset to six significant digits, unless the labels are the user's own, and the picture draws
// each cell in the colour of its class of the new slice.
TEST_F(NcgpSelectByDimension, AClassifiedRastersLabelsAndPictureFollowTheNewSlice) {
    // These values are kept over a change of slice. Just the labels a, b and c are expected to be
    // rewritten, and only when they are not the user's own.
    const json classes = {{{"value", 210.5}, {"label", "a"}, {"rgb", {255, 0, 0}}},
                          {{"value", 211.5}, {"label", "b"}, {"rgb", {0, 255, 0}}},
                          {{"value", 212.25}, {"label", "c"}, {"rgb", {0, 0, 255}}}};
    // Builds the same record with the flag either way. Its format of two decimal places differs
    // from the expected reset, so a format left as it was would be noticed.
    auto classified = [&](bool userLabels) {
        return json{
            {"type", "classified"},
            {"band", 0},
            {"numberFormat", {{"userLabels", userLabels}, {"rounding", "decimal places"}, {"digits", 2}}},
            {"classes", classes}};
    };
    GiveRenderer(map_, "sst_Layer", classified(false));
    ASSERT_EQ(Run("run SelectByDimension sst_Layer 'time 2;depth 1' BY_INDEX").status, 0);
    const json renderer = Layer("sst_Layer")["renderer"];
    EXPECT_EQ(renderer.value("type", ""), "classified");
    const char* labels[] = {"\u2264210.5", "\u2264211.5", "\u2264212.25"};
    ASSERT_EQ(renderer["classes"].size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(renderer["classes"][i].value("label", ""), labels[i]) << i;
    // dump() writes no spaces and sorts the keys, which makes the record comparable as one text.
    EXPECT_EQ(renderer["numberFormat"].dump(),
              R"({"digits":0,"rounding":"significant digits","userLabels":false})");
    const NcgpOutcome shown = Run("show sst_Layer");
    // The record counts bands from 0 and the listing from 1, so band 0 is shown as 1.
    EXPECT_NE(shown.out.find("renderer: classified\n  band: 1\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("class: up to 212.25, label \u2264212.25, colour (0,0,255)"), std::string::npos)
        << shown.out;

    // 120 pixels a cell, 8 from the corner, north (the last lat) on top; cells above the last class clear.
    const std::string png = map_ + ".png";
    ASSERT_EQ(Run("show sst_Layer --png " + Quoted(png)).status, 0);
    const std::vector<double> slice = Slice(DumpedCells(file_), 2, 1);
    for (int lat = 0; lat < kLat; ++lat)
        for (int lon = 0; lon < kLon; ++lon) {
            const double v = slice[lat * kLon + lon];
            // Starts as fully transparent, which stays for a value above the last class. Otherwise
            // the first class whose value is not below the cell decides: 211 is above 210.5 but
            // not above 211.5, so it is drawn green.
            std::vector<int> expected = {255, 255, 255, 0};
            for (const json& c : classes)
                if (v <= c["value"].get<double>()) {
                    expected = {c["rgb"][0], c["rgb"][1], c["rgb"][2], 255};
                    break;
                }
            // Samples the middle of a cell, away from its edges: lat index 2 is read at y = 8 + 60
            // = 68 and lat index 0 at y = 308.
            EXPECT_EQ(Pixel(png, 8 + lon * 120 + 60, 8 + (kLat - 1 - lat) * 120 + 60), expected)
                << "lat " << lat << ", lon " << lon << ", value " << v;
        }
    std::remove(png.c_str());

    // The layer stands at time 2, depth 1 here, so choosing the first slice is a real change, and
    // the whole record must still come through unaltered.
    GiveRenderer(map_, "sst_Layer", classified(true));
    ASSERT_EQ(Run("run SelectByDimension sst_Layer 'time 0;depth 0' BY_INDEX").status, 0);
    EXPECT_EQ(Layer("sst_Layer")["renderer"], classified(true)) << "the user's own labels and format stay";

    struct Bad {
        json classes;
        const char* reason;
    };
    // The records fail on their classes: values that go down, a colour part above 255, and a class
    // without a value.
    const Bad bad[] = {
        {{{{"value", 2}, {"rgb", {1, 2, 3}}}, {{"value", 1}, {"rgb", {1, 2, 3}}}}, "do not ascend"},
        {{{{"value", 2}, {"rgb", {1, 2, 300}}}}, "without a value or a colour"},
        {{{{"rgb", {1, 2, 3}}}}, "without a value or a colour"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.reason);
        GiveRenderer(map_, "sst_Layer", {{"type", "classified"}, {"classes", b.classes}});
        const std::string before = FileBytes(map_);
        const NcgpOutcome refused = Run("run SelectByDimension sst_Layer 'time 0' BY_INDEX");
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.All().find(b.reason), std::string::npos) << refused.All();
        EXPECT_EQ(FileBytes(map_), before);
    }
}

// A layer added with "ncgp add" reads the file through GDAL's multidimensional API and carries its own
// dimension information: the rows choose the nearest slice by value, or a slice by index.
class NcgpSelectOnAddedLayer : public NcgpSelectByDimension {
  protected:
    // Replaces the inherited SetUp without calling it, so the document holds just the layer
    // "grid". The cleanup in TearDown is inherited.
    void SetUp() override {
        const NcgpOutcome added = Run("add grid " + Quoted(file_) + " sst");
        ASSERT_EQ(added.status, 0) << added.All();
    }
};

TEST_F(NcgpSelectOnAddedLayer, TheAddedLayerShowsItsDimensionsAndTheSliceChosen) {
    // Shown before any selection: an added layer starts at the first position of its dimensions.
    const NcgpOutcome shown = Run("show grid");
    ASSERT_EQ(shown.status, 0) << shown.All();
    EXPECT_NE(shown.out.find("(GDAL multidimensional)"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("time = 2020-01-01 (index 0)"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("depth = 0 (index 0)"), std::string::npos) << shown.out;

    // Unlike a layer made by the NetCDF tool, an added layer takes the nearest position. 20:00 on
    // 2 January is 20 hours after one step and 4 before the next, so time index 2 is chosen. Depth
    // 31 is 31 away from 0 but 19 from 50, so depth index 1 is chosen.
    struct Case {
        const char* arguments;
        int time, depth;
    };
    const Case cases[] = {
        {"'time 2020-01-03;depth 50'", 2, 1},
        // Between two days, nearer the second; and a depth nearer 50 than 0.
        {"'time 2020-01-02T20:00;depth 31'", 2, 1},
        {"'time 1;depth 0' BY_INDEX", 1, 0},
        {"'TIME 2020-01-01'", 0, 0},
    };
    const std::vector<double> cells = DumpedCells(file_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const NcgpOutcome run = Run(std::string("run SelectByDimension grid ") + c.arguments);
        ASSERT_EQ(run.status, 0) << run.All();
        const json layer = Layer("grid");
        const json dimensions = layer["dataConnection"]["dimensions"];
        ASSERT_EQ(dimensions.size(), 2u);
        EXPECT_EQ(dimensions[0].value("index", -1), c.time);
        EXPECT_EQ(dimensions[1].value("index", -1), c.depth);
        const std::vector<double> slice = Slice(cells, c.time, c.depth);
        const json statistics = layer["renderer"]["statistics"];
        EXPECT_NEAR(statistics.value("minimum", -1.0), *std::min_element(slice.begin(), slice.end()), 1e-4);
        EXPECT_NEAR(statistics.value("maximum", -1.0), *std::max_element(slice.begin(), slice.end()), 1e-4);
    }
}

TEST_F(NcgpSelectOnAddedLayer, AZarrStoreIsReadAndReslicedAsTheNetCDFFileIs) {
    // The same grid as a Zarr store, made by GDAL's own translation.
    const std::string store = map_ + ".zarr";
    // A Zarr store is a folder, so it takes remove_all, here to clear a leftover of an earlier run
    // and again at the end, because TearDown does not know this path.
    std::filesystem::remove_all(store);
    // system() returns 0 when the shell ran and the translation succeeded, so a missing tool also
    // stops the test here.
    ASSERT_EQ(std::system(("gdalmdimtranslate -q -of ZARR " + Quoted(file_) + " " + Quoted(store)).c_str()),
              0);
    ASSERT_EQ(Run("add zgrid " + Quoted(store) + " sst").status, 0);
    const NcgpOutcome run = Run("run SelectByDimension zgrid 'time 2020-01-02;depth 50'");
    ASSERT_EQ(run.status, 0) << run.All();
    const json dimensions = Layer("zgrid")["dataConnection"]["dimensions"];
    ASSERT_EQ(dimensions.size(), 2u);
    EXPECT_EQ(dimensions[0].value("value", ""), "2020-01-02");
    EXPECT_EQ(dimensions[1].value("index", -1), 1);
    // The expected cells come from the netCDF file, of which the store is a translation. Time
    // 2020-01-02 and depth 50 are index 1 in both dimensions.
    const std::vector<double> slice = Slice(DumpedCells(file_), 1, 1);
    EXPECT_NEAR(Layer("zgrid")["renderer"]["statistics"].value("maximum", -1.0),
                *std::max_element(slice.begin(), slice.end()), 1e-4);
    std::filesystem::remove_all(store);
}

TEST_F(NcgpSelectOnAddedLayer, BadRowsFailNamingTheRowAndLeaveTheDocumentAsItWas) {
    struct Case {
        const char* arguments;
        const char* reason;
    };
    // By value any number or date would find a nearest position, so the refusals are for text that
    // is neither. Rows count from 1, and a good first row does not hide the fault in the second.
    // An index is not rounded: 2.7 is refused.
    const Case cases[] = {
        {"'time 2020-13-45'", "row 1: \"2020-13-45\" is not a date of dimension time"},
        {"'depth 1;depth2 abc'", "row 2: the layer has no dimension depth2"},
        {"'depth abc'", "row 1: \"abc\" is not a number of dimension depth"},
        {"'time 3' BY_INDEX", "row 1: 3 is not an index of time (0 to 2)"},
        {"'time -3' BY_INDEX", "row 1: -3 is not an index of time"},
        {"'time 2.7' BY_INDEX", "row 1: 2.7 is not an index of time"},
    };
    // None of the runs below may write, the failed additions included, so this one copy is
    // compared to the end of the test.
    const std::string before = FileBytes(map_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const NcgpOutcome run = Run(std::string("run SelectByDimension grid ") + c.arguments);
        EXPECT_EQ(run.status, 1) << run.All();
        EXPECT_NE(run.All().find("[dimension_values]"), std::string::npos) << run.All();
        EXPECT_NE(run.All().find(c.reason), std::string::npos) << run.All();
        EXPECT_EQ(FileBytes(map_), before);
    }
    for (const char* arguments :
         {"add grid2 /nonexistent/file.nc", "add grid3 time_depth_grid_missing.nc sst"}) {
        const NcgpOutcome added = Run(arguments);
        EXPECT_EQ(added.status, 1) << added.All();
        EXPECT_EQ(FileBytes(map_), before);
    }
    const NcgpOutcome noVariable = Run("add grid4 " + Quoted(file_) + " nothing");
    EXPECT_EQ(noVariable.status, 1);
    EXPECT_NE(noVariable.err.find("has no variable \"nothing\""), std::string::npos) << noVariable.err;
    // The file and variable are valid here, so the name already in use is the one reason to
    // refuse.
    EXPECT_EQ(Run("add grid " + Quoted(file_) + " sst").status, 1) << "an added layer replaces no kept layer";
    EXPECT_EQ(FileBytes(map_), before);
}

TEST_F(NcgpSelectByDimension, ThePictureOfTheLayerShowsTheNewSliceInTheRampsColours) {
    const std::string png = map_ + ".png";
    const std::vector<double> cells = DumpedCells(file_);
    struct Case {
        const char* arguments;
        int time, depth;
    };
    // The last slice's first cell is its largest where it was the smallest of the first slice.
    const Case cases[] = {{"'time 0;depth 0' BY_INDEX", 0, 0}, {"'time 2;depth 1' BY_INDEX", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ASSERT_EQ(Run(std::string("run SelectByDimension sst_Layer ") + c.arguments).status, 0);
        // Removes the picture of the previous case, which could otherwise be taken for the new
        // one.
        std::remove(png.c_str());

        const NcgpOutcome shown = Run("show sst_Layer --png " + Quoted(png));
        ASSERT_EQ(shown.status, 0) << shown.All();
        const std::vector<double> slice = Slice(cells, c.time, c.depth);
        const double low = *std::min_element(slice.begin(), slice.end());
        const double high = *std::max_element(slice.begin(), slice.end());
        // Eight pixels of margin; the cells fill the height less the margins, north (the last lat) on top.
        const std::vector<int> corner = Pixel(png, 0, 0);
        // A corner that can be read with four values shows that the file exists and has an alpha
        // band before the cells are sampled.
        ASSERT_EQ(corner.size(), 4u) << "no picture";
        FILE* info = ::popen(("gdalinfo " + Quoted(png) + " | grep 'Size is'").c_str(), "r");
        int width = 0, height = 0;
        if (info) {
            // Both numbers have to be read; otherwise the size is set to zero and the check of the
            // cell size below ends the test.
            if (std::fscanf(info, "Size is %d, %d", &width, &height) != 2) width = height = 0;
            ::pclose(info);
        }
        // 16 is the margin of eight pixels at the top and at the bottom. A height of 376 gives 360
        // / 3 = 120 pixels per cell, and an unread height of 0 gives a negative number.
        const int cell = (height - 16) / kLat;
        ASSERT_GT(cell, 0);
        for (int lat = 0; lat < kLat; ++lat)
            for (int lon = 0; lon < kLon; ++lon) {
                const double v = slice[lat * kLon + lon];
                // Stretches the range of this slice over the ramp, from blue at its smallest cell
                // to red at its largest. The division needs a slice whose cells are not all equal.
                const std::array<int, 3> rgb = RampColour((v - low) / (high - low));
                const std::vector<int> got =
                    Pixel(png, 8 + lon * cell + cell / 2, 8 + (kLat - 1 - lat) * cell + cell / 2);
                ASSERT_EQ(got.size(), 4u);
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(got[k], rgb[k], 1) << "lat " << lat << ", lon " << lon;
                EXPECT_EQ(got[3], 255);
            }
    }
    // The old picture has to go before the next run, since the last check takes an empty read as
    // proof that no file was written.
    std::remove(png.c_str());
    const NcgpOutcome missing = Run("show nothing_kept --png " + Quoted(png));
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(FileBytes(png).empty()) << "no picture of a layer the map does not keep";
}

}  // namespace

#endif
