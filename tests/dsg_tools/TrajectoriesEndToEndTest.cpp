// "NetCDFTrajectoriesToFeatureClass" run through ncgp, read back with ogrinfo: routes measured by time with
// their event tables and points of every observation, in each CF representation of trajectories, with a
// missing position that splits a route, fill values, the workspaces that keep Z and M, and the bad inputs.

#include "tests/dsg_tools/DsgToolRun.h"

namespace {

using namespace dsgrun;

constexpr const char* kTool = "NetCDFTrajectoriesToFeatureClass";

class TrajectoriesEndToEnd : public DsgToolEndToEnd {};

// Trajectory 1: t = 0, 10, 30, 40 with no position at t = 10; trajectory 2: one point at t = 5. Both in each
// representation (the single-trajectory file holds the first only).
class TrajectoryRepresentation : public DsgToolEndToEnd, public ::testing::WithParamInterface<const char*> {};

// The four files must give the same first route and events, so one body serves them all.
// track_single.nc lacks trajectory 2, which lowers the expected counts from two routes and five
// events to one and four.
TEST_P(TrajectoryRepresentation, RoutesAreMeasuredByTimeAndEventsCoverTheirIntervals) {
    const std::string fixture = GetParam();
    // The comparison depends on the exact spelling in the suite's value list below. If the file is
    // renamed in only one of the two places, the counts for two trajectories are expected of it.
    const bool single = fixture == "track_single.nc";
    const fs::path gpkg = folder / "out.gpkg";
    const Result run = Run(kTool, {Fixture(fixture), gpkg.string(), "tracks", "observation_variables=speed",
                                   "out_table_name=events", "instance_variables=ship"});
    ASSERT_EQ(run.status, 0) << run.All();
    EXPECT_NE(run.out.find("3638"), std::string::npos) << "the split route is said\n" << run.out;

    const Layer routes = Read(gpkg, "tracks");
    // A fatal assertion, because the rows are indexed directly afterwards and a missing row must
    // end the test here.
    ASSERT_EQ(routes.rows.size(), single ? 1u : 2u) << fixture;
    // The one-point part before the gap is padded from its own point, never from a neighbour.
    EXPECT_EQ(routes.rows[0].geometry, "MULTILINESTRING M ((0 0 0,0.0000001 0.0000001 0),(2 2 30,3 3 40))")
        << fixture;
    // The route's time span runs across the gap, from the first observation at 0 s to the last at
    // 40 s, although the geometry is in two parts.
    EXPECT_EQ(routes.rows[0]["FromTime"], "2020/01/01 00:00:00+00");
    EXPECT_EQ(routes.rows[0]["ToTime"], "2020/01/01 00:00:40+00");
    EXPECT_EQ(routes.rows[0]["ship"], "11");
    if (!single) {
        // A single observation still needs two vertices to form a line, so the second is shifted
        // by 0.0000001 in X and Y while both keep the measure 5.
        EXPECT_EQ(routes.rows[1].geometry, "MULTILINESTRING M ((5 5 5,5.0000001 5.0000001 5))") << fixture;
        EXPECT_EQ(routes.rows[1]["InstanceID"], "2");
    }

    const Layer events = Read(gpkg, "events");
    // Each event reaches halfway to its neighbours in time and stops at the trajectory's own ends.
    // For t = 0, 10, 30, 40 the inner bounds are 5, 20 and 35, so the observation at 30 covers 20
    // to 35. The lone observation at 5 covers 5 to 5. The observation at 10 keeps its event
    // although it has no position. Trajectory 1 comes first, so the leading four rows also serve
    // the single-trajectory file.
    struct Expected {
        const char *instance, *raw, *from, *to, *speed;
    } expected[] = {{"1", "0", "0", "5", "1"},
                    {"1", "10", "5", "20", "2"},
                    {"1", "30", "20", "35", "(null)"},
                    {"1", "40", "35", "40", "4"},
                    {"2", "5", "5", "5", "9"}};
    ASSERT_EQ(events.rows.size(), single ? 4u : 5u) << fixture;
    for (size_t i = 0; i < events.rows.size(); ++i) {
        const Row& row = events.rows[i];
        // Numbering starts at 0 and runs on across trajectories, so the only observation of
        // trajectory 2 has the ID 4.
        EXPECT_EQ(row["ObservationID"], std::to_string(i)) << fixture;
        EXPECT_EQ(row["InstanceID"], expected[i].instance) << fixture << " row " << i;
        EXPECT_EQ(row["RawT"], expected[i].raw) << fixture << " row " << i;
        EXPECT_EQ(row["RawFromT"], expected[i].from) << fixture << " row " << i;
        EXPECT_EQ(row["RawToT"], expected[i].to) << fixture << " row " << i;
        // Searching backwards from position 0 tests for a prefix, so an expected "1" accepts any
        // decimals ogrinfo prints after it.
        EXPECT_EQ(row["speed"].rfind(expected[i].speed, 0), 0u)
            << fixture << " row " << i << ": " << row["speed"];
    }
    // The dated columns must agree with the raw ones: raw 10 is ten seconds past midnight and the
    // interval's end, raw 20, is twenty.
    EXPECT_EQ(events.rows[1]["T"], "2020/01/01 00:00:10+00");
    EXPECT_EQ(events.rows[1]["ToT"], "2020/01/01 00:00:20+00");
}

// Each file name reaches the test through GetParam and runs as a test of its own, with a slash in
// its generated name.
INSTANTIATE_TEST_SUITE_P(Representations, TrajectoryRepresentation,
                         ::testing::Values("tracks_contiguous.nc", "tracks_incomplete.nc",
                                           "tracks_indexed.nc", "track_single.nc"));

// Over two files the split trajectories are the first of each; the warning names each by the InstanceID the
// output gives it, which goes on from file to file, not by its place in its own file.
TEST_F(TrajectoriesEndToEnd, ASplitTrajectoryIsNamedByItsInstanceID) {
    const fs::path gpkg = folder / "out.gpkg";
    for (const char* schema : {"ROUTE_AND_EVENT", "POINT"}) {
        // Both schemas write to the same path, so the first run's output has to go before the
        // second run starts.
        fs::remove(gpkg);
        // The semicolon joins two inputs into one value. The first file supplies InstanceID 1, the
        // second 2 and 3, and the split trajectories are therefore 1 and 2.
        const Result run = Run(kTool, {Fixture("track_single.nc") + ";" + Fixture("tracks_contiguous.nc"),
                                       gpkg.string(), "tracks", "observation_variables=speed",
                                       "out_table_name=events", std::string("out_schema=") + schema});
        ASSERT_EQ(run.status, 0) << schema << "\n" << run.All();
        for (const char* id : {"1", "2"})
            EXPECT_NE(run.out.find(std::string("WARNING 3638: Trajectory ") + id +
                                   " has points without a valid position."),
                      std::string::npos)
                << schema << "\n"
                << run.out;
        // An index counted from zero would show up here. The trailing space keeps the search from
        // matching a longer number that begins with the same digit.
        EXPECT_EQ(run.out.find("Trajectory 0 "), std::string::npos) << schema << "\n" << run.out;
        // InstanceID 3 has one observation and that one has a position, so no warning may name it.
        EXPECT_EQ(run.out.find("Trajectory 3 "), std::string::npos) << schema << "\n" << run.out;
        const Layer features = Read(gpkg, "tracks");
        ASSERT_FALSE(features.rows.empty()) << schema;
        // One trajectory from the first file and two from the second make 3 the last ID, whether
        // the rows are routes or points.
        EXPECT_EQ(features.rows.back()["InstanceID"], "3") << schema;
    }
}

TEST_F(TrajectoriesEndToEnd, EveryWorkspaceKeepsZAndMOfTheRoutes) {
    // The workspace is what the tool is given and the dataset is what is opened afterwards. They
    // differ for a plain folder, written here as ".", where the routes become a shapefile whose
    // declared type has no "Multi" in it.
    struct Case {
        const char* workspace;
        const char* dataset;
        const char* geometry;
    } cases[] = {
        {"out.gpkg", "out.gpkg", "3D Measured Multi Line String"},
        {"out.gdb", "out.gdb", "3D Measured Multi Line String"},
        {".", "tracks.shp", "3D Measured Line String"},
    };
    for (const Case& c : cases) {
        const fs::path workspace = std::string(c.workspace) == "." ? folder : folder / c.workspace;
        const Result run = Run(kTool, {Fixture("tracks_alt.nc"), workspace.string(), "tracks",
                                       "observation_variables=speed", "out_table_name=events"});
        ASSERT_EQ(run.status, 0) << c.workspace << "\n" << run.All();
        // The summary shows the layer's declared geometry type, which is checked apart from the
        // coordinates of the row read below.
        const Result info =
            Shell("'" OGRINFO_EXECUTABLE "' -ro -so '" + (folder / c.dataset).string() + "' tracks");
        EXPECT_NE(info.out.find(c.geometry), std::string::npos) << c.workspace << "\n" << info.out;
        const Layer routes = Read(folder / c.dataset, "tracks");
        ASSERT_EQ(routes.rows.size(), 1u) << c.workspace;
        // Vertices read X Y Z M, so the measures are 0, 60 and 120. Only the inner part is
        // searched for, since the text around it depends on whether the geometry is a single or a
        // multi line.
        EXPECT_NE(routes.rows[0].geometry.find("(0 0 1 0,1 1 2 60,2 2 3 120)"), std::string::npos)
            << c.workspace << ": " << routes.rows[0].geometry;
    }
}

TEST_F(TrajectoriesEndToEnd, TheEventTablesRequiredColumnsHaveNoDefaultAndKeepTheirAliases) {
    const fs::path gpkg = folder / "out.gpkg";
    ASSERT_EQ(Run(kTool, {Fixture("tracks_alt.nc"), gpkg.string(), "tracks", "out_table_name=events"}).status,
              0);
    // SQLite keeps the CREATE TABLE text in sqlite_master, which shows constraints and defaults as
    // they were really declared.
    const Result schema = Shell("'" OGRINFO_EXECUTABLE "' -ro -q '" + gpkg.string() +
                                "' -sql \"SELECT sql FROM sqlite_master WHERE name = 'events'\"");
    EXPECT_NE(schema.out.find("\"RawFromT\" REAL NOT NULL"), std::string::npos) << schema.All();
    // The whole statement is searched, so a default on any column of the table fails the test.
    EXPECT_EQ(schema.out.find("DEFAULT"), std::string::npos) << "a real column defaulting to text\n"
                                                             << schema.out;
    // GeoPackage stores descriptive column names in gpkg_data_columns, apart from the table's own
    // definition.
    const Result aliases = Shell("'" OGRINFO_EXECUTABLE "' -ro -q '" + gpkg.string() +
                                 "' -sql \"SELECT name FROM gpkg_data_columns WHERE table_name = 'events'\"");
    EXPECT_NE(aliases.out.find("Raw Time"), std::string::npos) << aliases.All();
    EXPECT_NE(aliases.out.find("To Time (UTC)"), std::string::npos) << aliases.All();
}

TEST_F(TrajectoriesEndToEnd, PointsAreTheObservationsWithAPosition) {
    const fs::path gpkg = folder / "out.gpkg";
    const Result run =
        Run(kTool, {Fixture("tracks_contiguous.nc"), gpkg.string(), "points", "out_schema=POINT",
                    "observation_variables=speed", "instance_variables=ship"});
    ASSERT_EQ(run.status, 0) << run.All();
    EXPECT_NE(run.out.find("3638"), std::string::npos) << run.out;
    const Layer points = Read(gpkg, "points");
    // Five observations less the one at t = 10 leave four, where the route output keeps an event
    // for that observation.
    ASSERT_EQ(points.rows.size(), 4u) << "the point without a position is left out";
    EXPECT_EQ(points.rows[0].geometry, "POINT (0 0)");
    EXPECT_EQ(points.rows[1].geometry, "POINT (2 2)");
    EXPECT_EQ(points.rows[1]["Time"], "2020/01/01 00:00:30+00");
    // A missing value does not cost an observation its point: the one at t = 30 stays, with a null
    // speed.
    EXPECT_EQ(points.rows[1]["speed"], "(null)");
    EXPECT_EQ(points.rows[3]["InstanceID"], "2");
    EXPECT_EQ(points.rows[3]["ship"], "22");
    EXPECT_FALSE(HasLayer(gpkg, "events"));
}

TEST_F(TrajectoriesEndToEnd, AnNcmlDocumentMakesAFileATrajectory) {
    const fs::path gpkg = folder / "out.gpkg";
    const std::vector<std::string> values = {Fixture("track_undescribed.nc"), gpkg.string(), "track",
                                             "observation_variables=v", "out_table_name=events"};
    // This run proves that the document makes the difference, because the second run repeats the
    // same values and adds only in_cf_metadata.
    EXPECT_EQ(Run(kTool, values).status, 1) << "without the document the file is no trajectory";
    std::vector<std::string> described = values;
    described.push_back("in_cf_metadata=" DSG_TOOLS_SOURCE_DATA "/track_undescribed.ncml");
    const Result run = Run(kTool, described);
    ASSERT_EQ(run.status, 0) << run.All();
    const Layer track = Read(gpkg, "track");
    ASSERT_EQ(track.rows.size(), 1u);
    EXPECT_EQ(track.rows[0].geometry, "MULTILINESTRING M ((1 4 0,2 5 2,3 6 4))");
    // The last measure is 4 and the end time is 04:00, so this file's raw times count hours, not
    // seconds as in the other fixtures.
    EXPECT_EQ(track.rows[0]["ToTime"], "2000/01/01 04:00:00+00");
    const Layer events = Read(gpkg, "events");
    ASSERT_EQ(events.rows.size(), 3u);
    EXPECT_EQ(events.rows[1]["v"], "(null)") << "the fill value the document leaves in place";
    // The observation at 2 lies between those at 0 and 4, so its interval ends halfway to the next
    // one, at 3.
    EXPECT_EQ(events.rows[1]["RawToT"], "3");
}

TEST_F(TrajectoriesEndToEnd, BadInputsFailNamingTheProblemAndLeaveNothing) {
    const fs::path gpkg = folder / "out.gpkg";
    // The last member is text that the output must contain, so a run that fails for some unrelated
    // reason does not pass.
    struct Case {
        std::string name;
        std::vector<std::string> values;
        std::string named;
    } cases[] = {
        {"a time-series file",
         {Fixture("stations_indexed.nc"), gpkg.string(), "a", "out_table_name=e"},
         "stations_indexed.nc"},
        {"the table named as the routes",
         {Fixture("tracks_contiguous.nc"), gpkg.string(), "b", "out_table_name=B"},
         "out_table_name"},
        {"an unknown schema",
         {Fixture("tracks_contiguous.nc"), gpkg.string(), "c", "out_schema=LINES"},
         "LINES"},
    };
    for (const Case& c : cases) {
        const Result run = Run(kTool, c.values);
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.All();
        EXPECT_NE(run.All().find(c.named), std::string::npos) << c.name << "\n" << run.All();
        // Besides checking the failure, this means the next case starts without an output, as all
        // cases share one path.
        EXPECT_FALSE(fs::exists(gpkg)) << c.name;
    }
}

TEST_F(TrajectoriesEndToEnd, RoutesWithoutAnEventTableAreRefusedAtValidation) {
    const fs::path gpkg = folder / "out.gpkg";
    // No schema is given, and the default one writes routes together with an event table, so the
    // table's name is needed.
    const Result run = Run(kTool, {Fixture("tracks_contiguous.nc"), gpkg.string(), "tracks"});
    EXPECT_EQ(run.status, 1) << run.All();
    EXPECT_NE(run.All().find("[out_table_name]"), std::string::npos) << run.All();
    EXPECT_FALSE(fs::exists(gpkg));
}

}  // namespace
