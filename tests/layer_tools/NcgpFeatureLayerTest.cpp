// ncgp runs of MakeNetCDFFeatureLayer and MakeNetCDFTableView on CDL fixtures: each layer is kept in the map
// document, reloaded by "ncgp show" in a new process, and its rows are compared with what ncdump prints of
// the same variables (fill values as nulls, packed values unpacked, the point of each feature). Bad inputs
// exit 1 naming the parameter and leave the document as it was.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "tests/layer_tools/NcgpProcess.h"
#include "tests/layer_tools/ToolValues.h"

#ifdef NCGP_EXECUTABLE

namespace {

using layer_tools_test::FileBytes;
using layer_tools_test::Fixture;
using layer_tools_test::NcgpOutcome;
using layer_tools_test::Quoted;
using layer_tools_test::RunNcgp;

// Text of nothing but blanks returns early, because substr would throw with first at npos. For "
// 1.5\n" the first and last kept positions are 1 and 3, so the length is 3 - 1 + 1 = 3.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// The values ncdump prints for a variable, in the file's order ("_" for a fill value, texts unquoted).
std::vector<std::string> Ncdump(const std::string& file, const std::string& variable) {
    // The command goes through a shell, so the file name is quoted. If the pipe cannot be opened,
    // text stays empty and the function returns no values.
    FILE* pipe = ::popen(("ncdump -v " + variable + " " + Quoted(file)).c_str(), "r");
    std::string text;
    char buffer[4096];
    for (size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    if (pipe) ::pclose(pipe);
    const auto data = text.find("\ndata:");
    // The search starts at the data section because the header before it names the variables too.
    // The leading space keeps a longer name that merely ends in this one from matching.
    const auto start = text.find(" " + variable + " =", data);
    if (data == std::string::npos || start == std::string::npos) return {};
    const auto begin = text.find('=', start) + 1;
    std::vector<std::string> values;
    // The list runs from the equals sign to the first semicolon and is split at commas, so texts
    // in the fixtures must contain neither.
    std::istringstream items(text.substr(begin, text.find(';', begin) - begin));
    for (std::string item; std::getline(items, item, ',');) {
        item = Trim(item);
        // The quotes are at the ends only because the item was trimmed first. The size check keeps
        // a single quote character from being cut as if it were a pair.
        if (item.size() >= 2 && item.front() == '"') item = item.substr(1, item.size() - 2);
        values.push_back(item);
    }
    return values;
}

// The rows "ncgp show" printed, by column name; the Shape column holds the whole point text.
std::map<std::string, std::vector<std::string>> ShownRows(const std::string& shown) {
    std::map<std::string, std::vector<std::string>> columns;
    // The 7 is the length of " rows:\n", so reading begins at the line with the column names.
    std::istringstream lines(shown.substr(shown.find(" rows:\n") + 7));
    std::string line;
    std::getline(lines, line);
    std::vector<std::string> header;
    std::istringstream names(line);
    for (std::string name; names >> name;) header.push_back(name);
    while (std::getline(lines, line)) {
        std::istringstream cells(line);
        // Cells are split at blanks, so a value with a space in it would push the following values
        // into the wrong columns. The Shape text contains spaces and takes the rest of the line,
        // which means Shape has to be the last column.
        for (const std::string& name : header) {
            std::string cell;
            if (name == "Shape") {
                std::getline(cells, cell);
                cell = Trim(cell);
            } else {
                cells >> cell;
            }
            columns[name].push_back(cell);
        }
    }
    return columns;
}

// A shown cell against ncdump's text: the same number, or null for a fill value.
void ExpectSameValues(const std::vector<std::string>& shown, const std::vector<std::string>& dumped,
                      const std::string& what) {
    // Ends this helper before the loop indexes both lists; the calling test goes on.
    ASSERT_EQ(shown.size(), dumped.size()) << what;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (dumped[i] == "_") {
            EXPECT_EQ(shown[i], "<null>") << what << " row " << i;
        } else if (shown[i] != dumped[i]) {
            // Reached only when the texts differ, so that two spellings of one number, such as
            // 1.50 and 1.5, pass. Equal texts never go through stod, which lets the helper take
            // texts that are no numbers as long as they are the same.
            EXPECT_DOUBLE_EQ(std::stod(shown[i]), std::stod(dumped[i])) << what << " row " << i;
        }
    }
}

// A test works on a map document of its own, named after the process and the test, so tests
// running side by side do not see each other's layers. The file is not made here; the first
// successful run leaves it.
class NcgpFeatureLayer : public ::testing::Test {
  protected:
    void TearDown() override {
        std::remove(map_.c_str());
        // The lock file beside the document is removed too, or it would stay in /tmp after the
        // test.
        std::remove((map_ + ".lock").c_str());
    }
    NcgpOutcome Run(const std::string& arguments) const {
        return RunNcgp("--map " + Quoted(map_) + " " + arguments);
    }
    // Runs the tool, then shows the layer it kept from a new process.
    std::string MakeAndShow(const std::string& tool, const std::string& fixture, const std::string& values,
                            const std::string& name) const {
        // The checks here are EXPECT because a function that returns a value cannot use ASSERT.
        // After a failed run the layer is still asked for, and the returned text may then hold no
        // rows.
        const NcgpOutcome run = Run("run " + tool + " " + Quoted(Fixture(fixture.c_str())) + " " + values);
        EXPECT_EQ(run.status, 0) << run.All();
        // name must be the name the run gave its layer: the default made from the variable, or the
        // one set in values.
        const NcgpOutcome shown = Run("show " + name + " --rows 100");
        EXPECT_EQ(shown.status, 0) << shown.All();
        return shown.out;
    }

    std::string map_ = "/tmp/layer-tools-features-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
};

TEST_F(NcgpFeatureLayer, StationsAlongOneRowDimensionMatchTheFile) {
    const std::string shown =
        MakeAndShow("MakeNetCDFFeatureLayer", "stations.nc4",
                    "'temp;name;count;packed' lon lat z_variable=alt m_variable=obs_time", "temp_Layer");
    // One search covers the four fields together, so their order must be that of the variable list
    // as well as their types being right.
    EXPECT_NE(shown.find("  temp: Single\n  name: Text\n  count: UnsignedBigInteger\n  packed: Double\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("rows: 5\n"), std::string::npos) << shown;
    auto rows = ShownRows(shown);
    const std::string file = Fixture("stations.nc4");
    ExpectSameValues(rows["temp"], Ncdump(file, "temp"), "temp");
    EXPECT_EQ(rows["name"], Ncdump(file, "name"));
    // Compared as text on purpose: a double would round 18446744073709551615 up to
    // 18446744073709551616 and hide a loss.
    EXPECT_EQ(rows["count"], Ncdump(file, "count"));  // 2^64 - 1 held exactly
    // Stored values 0, 2, missing, 6, 8 with a scale of 0.5 and an offset of 10.
    EXPECT_EQ(rows["packed"], (std::vector<std::string>{"10", "11", "<null>", "13", "14"}));
    const auto lon = Ncdump(file, "lon"), lat = Ncdump(file, "lat"), alt = Ncdump(file, "alt"),
               time = Ncdump(file, "obs_time");
    for (size_t i = 0; i < lon.size(); ++i) {
        // The numbers are put in as ncdump prints them, in the order x, y, z, m, so the point text
        // has to agree digit for digit.
        const std::string point = "POINT ZM (" + lon[i] + " " + lat[i] + " " + alt[i] + " " + time[i] + ")";
        // A station with a missing longitude keeps its row and has a null point, which is why
        // there are still five rows. The call to at() throws if there are fewer rows than
        // longitudes.
        EXPECT_EQ(rows["Shape"].at(i), lon[i] == "_" ? "<null>" : point) << i;
    }
}

// The grid has 2 days, 2 latitudes and 3 longitudes, so sst holds 12 values and the second day
// starts at position 6.
TEST_F(NcgpFeatureLayer, AGridReadAsPointsHasARowPerCellInTheFilesOrder) {
    const std::string file = Fixture("grid_points.nc");
    const auto sst = Ncdump(file, "sst"), lon = Ncdump(file, "lon"), lat = Ncdump(file, "lat");
    // The second day, chosen by value and by index: the second half of sst.
    const std::vector<std::string> second(sst.begin() + 6, sst.end());
    struct Case {
        const char* name;
        std::string values;
    };
    // Three ways to name the same day. The layers stay in one document, so the cases need
    // different names.
    const Case cases[] = {
        {"byValue", "'dimension_values=time 2024-01-02'"},
        {"byIndex", "'dimension_values=time 1' value_selection_method=BY_INDEX"},
        {"rawTime",
         "'dimension_values=time 1'"},  // a raw time value that reads as no date is matched as text
    };
    for (const Case& c : cases) {
        const std::string shown = MakeAndShow(
            "MakeNetCDFFeatureLayer", "grid_points.nc",
            std::string("sst lon lat 'row_dimension=lat;lon' out_feature_layer=") + c.name + " " + c.values,
            c.name);
        // Whichever way the day was given, the layer has to report the same date and index.
        EXPECT_NE(shown.find("time = 2024-01-02 (index 1)"), std::string::npos) << c.name << shown;
        auto rows = ShownRows(shown);
        ExpectSameValues(rows["sst"], second, c.name);
        // Stops the test before the loop below indexes six points that may not be there.
        ASSERT_EQ(rows["Shape"].size(), 6u) << c.name;
        // Longitude varies fastest, as in the file: row 4 takes lon[4 % 3] = lon[1] and lat[4 / 3]
        // = lat[1].
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(rows["Shape"][i], "POINT (" + lon[i % 3] + " " + lat[i / 3] + ")") << c.name << i;
    }
}

// With no x and y there is no Shape column to compare, only the values.
TEST_F(NcgpFeatureLayer, TableViewsOfVariablesWithoutXAndY) {
    const std::string file = Fixture("station_series.nc4");
    std::string shown =
        MakeAndShow("MakeNetCDFTableView", "station_series.nc4", "'label;quality'", "station_series_View");
    auto rows = ShownRows(shown);
    EXPECT_EQ(rows["label"], Ncdump(file, "label"));
    // Outside the valid range 0 to 10: null.
    EXPECT_EQ(rows["quality"], (std::vector<std::string>{"5", "<null>", "0"}));
    shown = MakeAndShow("MakeNetCDFTableView", "station_series.nc4",
                        "temp out_table_view=noon 'dimension_values=time 2020-06-01T12:00:00'", "noon");
    const auto temp = Ncdump(file, "temp");
    // The noon rows are the values of temp from position 6 to the end; the ones before belong to
    // an earlier time.
    ExpectSameValues(ShownRows(shown)["temp"], {temp.begin() + 6, temp.end()}, "temp at noon");
    EXPECT_NE(Run("show noon --json").out.find("\"kind\": \"table view\""), std::string::npos);
}

TEST_F(NcgpFeatureLayer, BadInputsNameTheParameterAndLeaveTheDocumentAsItWas) {
    // A good run comes first so that the document exists and has a layer in it; otherwise there
    // would be nothing for a bad run to damage.
    ASSERT_EQ(Run("run MakeNetCDFFeatureLayer " + Quoted(Fixture("stations.nc4")) + " temp lon lat").status,
              0);
    const std::string before = FileBytes(map_);
    const std::string garbage = map_ + ".nc";
    {
        std::FILE* f = std::fopen(garbage.c_str(), "w");
        std::fputs("not NetCDF", f);
        std::fclose(f);
    }
    const std::string stations = Quoted(Fixture("stations.nc4")), grid = Quoted(Fixture("grid_points.nc"));
    struct Case {
        const char* what;
        std::string arguments;
        const char* named;  // the parameter, or the text, the message names
    };
    // When two parameters clash, the later one is named: y for x equal to y, and m for z equal to
    // m. A row dimension that is also fixed concerns two parameters, so there the message text is
    // looked for instead of a bracketed name. Time has two steps in the grid file, with indexes 0
    // and 1, which makes index 2 the first one outside.
    const Case cases[] = {
        {"file that is no NetCDF", "MakeNetCDFFeatureLayer " + Quoted(garbage) + " temp lon lat",
         "[in_netCDF_file]"},
        {"unknown variable", "MakeNetCDFFeatureLayer " + stations + " nothing lon lat", "[variable]"},
        {"x equal to y but for case", "MakeNetCDFFeatureLayer " + stations + " temp lon LON", "[y_variable]"},
        {"text as x", "MakeNetCDFFeatureLayer " + stations + " temp name lat", "[x_variable]"},
        {"z equal to m", "MakeNetCDFFeatureLayer " + stations + " temp lon lat z_variable=alt m_variable=ALT",
         "[m_variable]"},
        {"variable without the row dimensions", "MakeNetCDFFeatureLayer " + grid + " 'sst;depth' lon lat",
         "[variable]"},
        {"row dimension also fixed",
         "MakeNetCDFFeatureLayer " + stations +
             " temp lon lat row_dimension=station 'dimension_values=station 1'",
         "Row Dimensions and Dimension Values"},
        {"row dimension the variable lacks",
         "MakeNetCDFFeatureLayer " + grid + " sst lon lat row_dimension=name", "[row_dimension]"},
        {"index outside the dimension",
         "MakeNetCDFFeatureLayer " + grid +
             " sst lon lat 'dimension_values=time 2' value_selection_method=BY_INDEX",
         "[dimension_values]"},
        {"value the dimension lacks",
         "MakeNetCDFFeatureLayer " + grid + " sst lon lat 'dimension_values=time 2030-01-01'",
         "[dimension_values]"},
        {"table view without a variable", "MakeNetCDFTableView " + stations, "[variable]"},
        {"table view, unknown variable", "MakeNetCDFTableView " + stations + " nothing", "[variable]"},
        {"table view, row dimension also fixed",
         "MakeNetCDFTableView " + grid + " sst row_dimension=lat 'dimension_values=lat 10'",
         "Row Dimensions and Dimension Values"},
    };
    for (const Case& c : cases) {
        const NcgpOutcome run = Run("run " + c.arguments);
        EXPECT_EQ(run.status, 1) << c.what << ": " << run.All();
        EXPECT_NE(run.All().find(c.named), std::string::npos) << c.what << ": " << run.All();
        // The comparison is byte for byte, so even rewriting the same layers in another layout
        // would fail. The snapshot is taken once, before the loop, so a change made by one case
        // also shows in those after it.
        EXPECT_EQ(FileBytes(map_), before) << c.what;
    }
    std::remove(garbage.c_str());
}

}  // namespace

#endif
