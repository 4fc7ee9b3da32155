// "NetCDFTimeSeriesToFeatureClass" run through ncgp, its station points and observation table read back
// with ogrinfo: every CF representation of a time series, fill values, stations without observations, the
// folder workspace, and the bad inputs that must leave nothing behind.

#include "tests/dsg_tools/DsgToolRun.h"

namespace {

using namespace dsgrun;

constexpr const char* kTool = "NetCDFTimeSeriesToFeatureClass";

class TimeSeriesEndToEnd : public DsgToolEndToEnd {};

// The middle station has no observations, so the table goes from InstanceID 1 straight to 3. The
// rows must carry the station's number and not a count of the stations that have data.
TEST_F(TimeSeriesEndToEnd, StationsAndTheirObservationsShareTheStationsNumber) {
    const fs::path gpkg = folder / "out.gpkg";
    const Result run =
        Run(kTool, {Fixture("stations_contiguous.nc"), gpkg.string(), "stations",
                    "observation_variables=temp", "out_table_name=obs", "instance_variables=name"});
    ASSERT_EQ(run.status, 0) << run.All();
    const Layer stations = Read(gpkg, "stations");
    ASSERT_EQ(stations.rows.size(), 3u) << "a station without observations is still a station";
    EXPECT_EQ(stations.rows[0].geometry, "POINT Z (10 50 100)");
    EXPECT_EQ(stations.rows[2].geometry, "POINT Z (12 52 300)");
    EXPECT_EQ(stations.rows[1]["name"], "middle");
    EXPECT_EQ(stations.rows[2]["station_id"], "103");
    EXPECT_EQ(stations.header.find("Time ("), std::string::npos) << "stations carry no time\n"
                                                                 << stations.header;

    const Layer obs = Read(gpkg, "obs");
    // A fill temperature stays as a row with a null, since its time is known: station 1 has two
    // rows though only one holds a value.
    struct Expected {
        const char* instance;
        const char* time;
        const char* temp;
    } expected[] = {{"1", "2020/01/01 00:00:00+00", "1.5"},
                    {"1", "2020/01/01 01:00:00+00", "(null)"},
                    {"3", "2020/01/01 00:00:00+00", "3.5"},
                    {"3", "2020/01/01 06:00:00+00", "4.5"},
                    {"3", "2020/01/01 12:00:00+00", "5.5"}};
    // Checked with ASSERT because the loop runs over the rows read and indexes the expected ones
    // with the same counter.
    ASSERT_EQ(obs.rows.size(), std::size(expected));
    for (size_t i = 0; i < obs.rows.size(); ++i) {
        EXPECT_EQ(obs.rows[i]["ObservationID"], std::to_string(i)) << "counted from 0";
        EXPECT_EQ(obs.rows[i]["InstanceID"], expected[i].instance) << i;
        EXPECT_EQ(obs.rows[i]["T"], expected[i].time) << i;
        EXPECT_EQ(obs.rows[i]["temp"].rfind(expected[i].temp, 0), 0u) << i << ": " << obs.rows[i]["temp"];
    }
}

// The same two stations in each representation; padding and unused slots give no rows.
struct RepresentationCase {
    const char* fixture;
    size_t stations;
    std::vector<std::pair<const char*, const char*>> rows;  // InstanceID, temp
};

class TimeSeriesRepresentation : public DsgToolEndToEnd,
                                 public ::testing::WithParamInterface<RepresentationCase> {};

TEST_P(TimeSeriesRepresentation, ObservationsReadBackAsTheFileHoldsThem) {
    // The fixture files differ in layout, while the first station, 101 at (10, 50), is common to
    // them and is checked without a parameter.
    const RepresentationCase& c = GetParam();
    const fs::path gpkg = folder / "out.gpkg";
    const Result run = Run(kTool, {Fixture(c.fixture), gpkg.string(), "stations",
                                   "observation_variables=temp", "out_table_name=obs"});
    ASSERT_EQ(run.status, 0) << run.All();
    const Layer stations = Read(gpkg, "stations");
    ASSERT_EQ(stations.rows.size(), c.stations);
    EXPECT_EQ(stations.rows[0].geometry, "POINT (10 50)");
    EXPECT_EQ(stations.rows[0]["station_id"], "101");
    const Layer obs = Read(gpkg, "obs");
    // The count is what shows that padding was skipped; the loop below compares just the expected
    // rows and would not notice extra ones at the end.
    ASSERT_EQ(obs.rows.size(), c.rows.size()) << c.fixture;
    for (size_t i = 0; i < c.rows.size(); ++i) {
        EXPECT_EQ(obs.rows[i]["InstanceID"], c.rows[i].first) << c.fixture << " row " << i;
        EXPECT_EQ(obs.rows[i]["temp"].rfind(c.rows[i].second, 0), 0u)
            << c.fixture << " row " << i << ": " << obs.rows[i]["temp"];
    }
}

// The orthogonal file gives two stations times three times, six rows, and a fill value there is an
// observation with a null. The incomplete and indexed files give five: the slot station 1 does not
// use leaves no row. The file with a single station has three rows, one of them null.
INSTANTIATE_TEST_SUITE_P(
    Representations, TimeSeriesRepresentation,
    ::testing::Values(
        RepresentationCase{"stations_orthogonal.nc",
                           2,
                           {{"1", "1"}, {"1", "2"}, {"1", "(null)"}, {"2", "4"}, {"2", "5"}, {"2", "6"}}},
        RepresentationCase{
            "stations_incomplete.nc", 2, {{"1", "1"}, {"1", "2"}, {"2", "4"}, {"2", "5"}, {"2", "6"}}},
        RepresentationCase{
            "stations_indexed.nc", 2, {{"1", "1"}, {"1", "2"}, {"2", "4"}, {"2", "5"}, {"2", "6"}}},
        RepresentationCase{"station_single.nc", 1, {{"1", "1"}, {"1", "2"}, {"1", "(null)"}}}));

TEST_F(TimeSeriesEndToEnd, TheJoinedLayerIsKeptInTheMapAndShowsEachStationWithItsRow) {
    const fs::path gpkg = folder / "out.gpkg";
    // The map outlives the run that wrote it, so the layer can be shown, and later refused a
    // replacement, by separate runs of ncgp.
    const std::string map = (folder / "map.json").string();
    const Result run =
        Run(kTool,
            {Fixture("stations_contiguous.nc"), gpkg.string(), "stations", "observation_variables=temp",
             "out_table_name=obs", "instance_variables=name", "out_join_layer=joined"},
            {"--map", map});
    ASSERT_EQ(run.status, 0) << run.All();
    const Result shown = Ncgp({"--map", map, "show", "joined"});
    ASSERT_EQ(shown.status, 0) << shown.All();
    // Station 1 has two observations but shows up once, with the first of them, so the layer keeps
    // the three features of the stations. Station 2 has none and is kept with nulls in the table's
    // four columns.
    for (const char* text : {"kind: joined feature", "joined table: ", "obs.temp (Real)", "features: 3",
                             "POINT Z (10 50 100) | 1 | 101 | north | 0 | 1 | 2020/01/01 00:00:00+00 | 1.5",
                             "POINT Z (11 51 200) | 2 | 102 | middle | (null) | (null) | (null) | (null)"})
        EXPECT_NE(shown.out.find(text), std::string::npos) << text << "\n" << shown.out;
    EXPECT_NE(shown.out.find((gpkg / "obs").string()), std::string::npos) << shown.out;

    // The outputs get new names, other and obs2, so the joined layer's name is the one thing that
    // clashes. The refused input has two stations, so "features: 3" afterwards shows that the map
    // still holds the first layer.
    const Result again = Run(kTool,
                             {Fixture("stations_orthogonal.nc"), gpkg.string(), "other",
                              "observation_variables=temp", "out_table_name=obs2", "out_join_layer=joined"},
                             {"--map", map});
    EXPECT_EQ(again.status, 1) << "a kept layer is not replaced without --overwrite\n" << again.All();
    EXPECT_NE(Ncgp({"--map", map, "show", "joined"}).out.find("features: 3"), std::string::npos);
}

TEST_F(TimeSeriesEndToEnd, AJoinThatCannotBeMadeIsAWarningAndTheOutputsStay) {
    // Memory outputs end with the run, so the host's join cannot read them back.
    const Result run = Run(kTool,
                           {Fixture("stations_orthogonal.nc"), "in_memory", "stations",
                            "observation_variables=temp", "out_table_name=obs", "out_join_layer=joined"},
                           {"--map", (folder / "map.json").string()});
    // A failed join does not fail the run: the status stays 0, and the message names the layer and
    // the AddJoin step, so that the user can tell which part is absent.
    EXPECT_EQ(run.status, 0) << run.All();
    EXPECT_NE(run.out.find("WARNING"), std::string::npos) << run.All();
    EXPECT_NE(run.All().find("joined layer \"joined\""), std::string::npos) << run.All();
    EXPECT_NE(run.All().find("AddJoin"), std::string::npos) << run.All();
}

TEST_F(TimeSeriesEndToEnd, AFolderTakesAShapefileAndADbaseTable) {
    const Result run = Run(kTool, {Fixture("stations_indexed.nc"), folder.string(), "stations",
                                   "observation_variables=temp", "out_table_name=obs"});
    ASSERT_EQ(run.status, 0) << run.All();
    // A folder workspace gives two files, a shapefile for the stations and a dBASE table without
    // geometry for the observations. ogrinfo therefore opens each by its own path, while a
    // GeoPackage holds both layers in one file.
    EXPECT_EQ(Read(folder / "stations.shp", "stations").rows.size(), 2u);
    const Layer obs = Read(folder / "obs.dbf", "obs");
    ASSERT_EQ(obs.rows.size(), 5u);
    EXPECT_EQ(obs.rows[4]["InstanceID"], "2");
    // The table's date fields have no time of day, so the time is cut to its date.
    EXPECT_EQ(obs.rows[4]["T"], "2020/01/03");
}

// No observation variables are named here, which is why the run is accepted without a table name;
// naming one without a table is an error. The join that was asked for has nothing to join, and
// that is reported without failing the run.
TEST_F(TimeSeriesEndToEnd, WithoutATableNameOnlyTheStationsAreWritten) {
    const fs::path gpkg = folder / "out.gpkg";
    const Result run =
        Run(kTool, {Fixture("stations_orthogonal.nc"), gpkg.string(), "stations", "out_join_layer=j"},
            {"--map", (folder / "map.json").string()});
    ASSERT_EQ(run.status, 0) << run.All();
    EXPECT_EQ(Read(gpkg, "stations").rows.size(), 2u);
    EXPECT_FALSE(HasLayer(gpkg, "obs"));
    EXPECT_NE(run.out.find("joined layer \"j\" was not made: no table"), std::string::npos)
        << "a join asked for is not dropped silently\n"
        << run.All();
}

TEST_F(TimeSeriesEndToEnd, BadInputsFailNamingTheParameterAndLeaveNothing) {
    const fs::path gpkg = folder / "out.gpkg";
    // Each case must fail with a message that holds the text in named: the parameter to correct,
    // the variable that was not found or the input file.
    struct Case {
        std::string name;
        std::vector<std::string> values;
        std::string named;
    } cases[] = {
        {"observations without a table",
         {Fixture("stations_orthogonal.nc"), gpkg.string(), "a", "observation_variables=temp"},
         "out_table_name"},
        {"the table named as the stations",
         {Fixture("stations_orthogonal.nc"), gpkg.string(), "b", "observation_variables=temp",
          "out_table_name=B"},
         "out_table_name"},
        {"a variable the file lacks",
         {Fixture("stations_orthogonal.nc"), gpkg.string(), "c", "observation_variables=salt",
          "out_table_name=t"},
         "salt"},
        {"a trajectory file", {Fixture("track.nc"), gpkg.string(), "d"}, "track.nc"},
    };
    // The cases share one GeoPackage path and each must leave it absent, so the next one starts
    // with no file there. "B" against "b" in the second case shows that table and station names
    // are compared without regard to case.
    for (const Case& c : cases) {
        const Result run = Run(kTool, c.values);
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.All();
        EXPECT_NE(run.All().find(c.named), std::string::npos) << c.name << "\n" << run.All();
        EXPECT_FALSE(fs::exists(gpkg)) << c.name;
    }
}

// The two kinds of number behave differently when station 2 is refused. Stations keep the number
// of their place in the input, so 1 is followed by 3. Observations are counted as they are
// written, so the row of station 3 gets 1, directly after 0.
TEST_F(TimeSeriesEndToEnd, AStationWithoutAPositionIsSaidAndLeavesAGapInTheNumbersOnly) {
    const fs::path gpkg = folder / "out.gpkg";
    const Result run = Run(kTool, {Fixture("stations_unplaced.nc"), gpkg.string(), "stations",
                                   "observation_variables=temp", "out_table_name=obs"});
    ASSERT_EQ(run.status, 0) << run.All();
    EXPECT_NE(run.out.find("WARNING 3636"), std::string::npos) << run.out;
    const Layer stations = Read(gpkg, "stations");
    ASSERT_EQ(stations.rows.size(), 2u);
    EXPECT_EQ(stations.rows[1]["InstanceID"], "3");
    const Layer obs = Read(gpkg, "obs");
    ASSERT_EQ(obs.rows.size(), 2u) << "the refused station's rows are not written";
    EXPECT_EQ(obs.rows[1]["InstanceID"], "3");
    EXPECT_EQ(obs.rows[1]["ObservationID"], "1") << "no gap in the observation numbers";
}

// Checks the clean-up in two situations. In the first the run makes the GeoPackage itself and must
// remove the whole file; in the second the file was there before and just the failed layer may go.
TEST_F(TimeSeriesEndToEnd, AReaderFailureWhileWritingLeavesNoOutput) {
    // Its one station claims more observations than the reader holds at once; validation does not read them.
    const fs::path gpkg = folder / "out.gpkg";
    const Result run = Run(kTool, {Fixture("station_oversized.nc4"), gpkg.string(), "stations"});
    EXPECT_EQ(run.status, 1) << run.All();
    EXPECT_NE(run.All().find("ERROR 952"), std::string::npos) << run.All();
    EXPECT_NE(run.All().find("station_oversized.nc4"), std::string::npos) << run.All();
    EXPECT_FALSE(fs::exists(gpkg)) << "the GeoPackage the run made goes too";

    // This good run puts a layer named kept into the GeoPackage, so that the failing run after it
    // meets a file it did not make.
    ASSERT_EQ(Run(kTool, {Fixture("station_single.nc"), gpkg.string(), "kept"}).status, 0);
    EXPECT_EQ(Run(kTool, {Fixture("station_oversized.nc4"), gpkg.string(), "stations"}).status, 1);
    EXPECT_FALSE(HasLayer(gpkg, "stations"));
    EXPECT_EQ(Read(gpkg, "kept").rows.size(), 1u) << "an existing GeoPackage keeps what it held";
}

// The feature class name "second" is free and the clash is in the table alone. Both names have to
// be checked before the first is written, or the refused run would leave stations without their
// table.
TEST_F(TimeSeriesEndToEnd, AnExistingTableStopsTheRunBeforeAnythingIsMade) {
    const fs::path gpkg = folder / "out.gpkg";
    ASSERT_EQ(Run(kTool, {Fixture("station_single.nc"), gpkg.string(), "first", "observation_variables=temp",
                          "out_table_name=obs"})
                  .status,
              0);
    const Result refused = Run(kTool, {Fixture("stations_orthogonal.nc"), gpkg.string(), "second",
                                       "observation_variables=temp", "out_table_name=obs"});
    EXPECT_EQ(refused.status, 1) << refused.All();
    EXPECT_NE(refused.All().find("obs already exists"), std::string::npos) << refused.All();
    EXPECT_FALSE(HasLayer(gpkg, "second"));
    // The first file gives three observations and the second six, so the count shows which table
    // is stored: 3 after the refusal, 6 once --overwrite is given.
    EXPECT_EQ(Read(gpkg, "obs").rows.size(), 3u) << "untouched";
    const Result replaced = Run(kTool,
                                {Fixture("stations_orthogonal.nc"), gpkg.string(), "second",
                                 "observation_variables=temp", "out_table_name=obs"},
                                {"--overwrite"});
    EXPECT_EQ(replaced.status, 0) << replaced.All();
    EXPECT_EQ(Read(gpkg, "obs").rows.size(), 6u);
}

}  // namespace
