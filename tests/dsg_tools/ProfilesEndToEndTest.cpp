// "NetCDFProfilesToFeatureClass" run through ncgp with each output schema, read back with ogrinfo: profile
// points with a join table, vertical routes measured by level with FromZ/ToZ events, 3-D points of the
// levels; every CF representation of profiles, fill values and one-level profiles.

#include "tests/dsg_tools/DsgToolRun.h"

namespace {

using namespace dsgrun;

constexpr const char* kTool = "NetCDFProfilesToFeatureClass";

class ProfilesEndToEnd : public DsgToolEndToEnd {};

// Profile 1 at (1, 3) with levels 0, 10, 30 (no value at 10); profile 2 at (2, 4) with one level, 5.
class ProfileRepresentation : public DsgToolEndToEnd, public ::testing::WithParamInterface<const char*> {};

// Runs for three ways of storing the same two profiles and expects identical routes and events
// from each, so a difference points to the reading of that representation. The fixture's name is
// added to the messages to tell them apart.
TEST_P(ProfileRepresentation, RoutesAreMeasuredByLevelWithTheirIntervals) {
    const char* fixture = GetParam();
    const fs::path gpkg = folder / "out.gpkg";
    const Result run = Run(kTool, {Fixture(fixture), gpkg.string(), "casts", "observation_variables=temp",
                                   "out_table_name=levels", "out_schema=ROUTE_AND_EVENT"});
    ASSERT_EQ(run.status, 0) << run.All();
    const Layer routes = Read(gpkg, "casts");
    ASSERT_EQ(routes.rows.size(), 2u) << fixture;
    // A vertex reads x, y, z, m. The position stays fixed, and the measure repeats the level, so
    // that an event from 5 to 20 can be placed along the route. The level without a temperature is
    // still a vertex.
    EXPECT_EQ(routes.rows[0].geometry, "MULTILINESTRING ZM ((1 3 0 0,1 3 10 10,1 3 30 30))") << fixture;
    // One level: a second vertex a centimetre below it, with the level's own measure.
    EXPECT_EQ(routes.rows[1].geometry, "MULTILINESTRING ZM ((2 4 5 5,2 4 5.01 5))") << fixture;
    EXPECT_EQ(routes.rows[0]["Time"], "2020/01/11 00:00:00+00");
    // The file's own identifier, 8, is kept in its field beside the running InstanceID, which is 2
    // for this profile.
    EXPECT_EQ(routes.rows[1]["profile_id"], "8");

    const Layer levels = Read(gpkg, "levels");
    // An interval reaches halfway to the neighbouring levels and stops at the outermost ones.
    // Levels 0, 10 and 30 meet at (0 + 10) / 2 = 5 and (10 + 30) / 2 = 20, which gives 0 to 5, 5
    // to 20 and 20 to 30. A lone level at 5 has no neighbour and gets 5 to 5.
    struct Expected {
        const char *instance, *z, *from, *to, *temp;
    } expected[] = {{"1", "0", "0", "5", "10"},
                    {"1", "10", "5", "20", "(null)"},
                    {"1", "30", "20", "30", "12"},
                    {"2", "5", "5", "5", "20"}};
    ASSERT_EQ(levels.rows.size(), std::size(expected)) << fixture;
    for (size_t i = 0; i < levels.rows.size(); ++i) {
        const Row& row = levels.rows[i];
        // Observations are counted from 0 through the whole table, so the single level of profile
        // 2 gets 3.
        EXPECT_EQ(row["ObservationID"], std::to_string(i)) << fixture;
        EXPECT_EQ(row["InstanceID"], expected[i].instance) << fixture << " row " << i;
        EXPECT_EQ(row["Z"], expected[i].z) << fixture << " row " << i;
        EXPECT_EQ(row["FromZ"], expected[i].from) << fixture << " row " << i;
        EXPECT_EQ(row["ToZ"], expected[i].to) << fixture << " row " << i;
        // Compares the beginning only, so "10" also accepts the value printed with decimals.
        EXPECT_EQ(row["temp"].rfind(expected[i].temp, 0), 0u)
            << fixture << " row " << i << ": " << row["temp"];
    }
}

INSTANTIATE_TEST_SUITE_P(Representations, ProfileRepresentation,
                         ::testing::Values("profiles_contiguous.nc", "profiles_incomplete.nc",
                                           "profiles_indexed.nc"));

TEST_F(ProfilesEndToEnd, PointsWithAJoinTableCarryTheLevelsInZ) {
    const fs::path gpkg = folder / "out.gpkg";
    // Both runs of ncgp must be given this same map file: the first stores the joined layer in it
    // and the second reads it from there.
    const std::string map = (folder / "map.json").string();
    const Result run =
        Run(kTool,
            {Fixture("profiles_orthogonal.nc"), gpkg.string(), "casts", "observation_variables=temp",
             "out_table_name=levels", "out_join_layer=casts_levels"},
            {"--map", map});
    ASSERT_EQ(run.status, 0) << run.All();
    const Result shown = Ncgp({"--map", map, "show", "casts_levels"});
    // After the point come the profile's number, identifier and time, then its first matching
    // table row: observation 2, instance 2, level 0, temperature 20. Profile 1 takes observations
    // 0 and 1, so the second profile's rows start at 2.
    EXPECT_NE(shown.out.find("POINT (2 4) | 2 | 8 | 2020/01/12 00:00:00+00 | 2 | 2 | 0 | 20"),
              std::string::npos)
        << shown.All();
    const Layer casts = Read(gpkg, "casts");
    ASSERT_EQ(casts.rows.size(), 2u);
    EXPECT_EQ(casts.rows[0].geometry, "POINT (1 3)");
    EXPECT_EQ(casts.rows[1]["Time"], "2020/01/12 00:00:00+00");
    const Layer levels = Read(gpkg, "levels");
    // Two profiles with two levels each; a level without a temperature keeps its row, with a null.
    ASSERT_EQ(levels.rows.size(), 4u);
    EXPECT_EQ(levels.rows[1]["Z"], "10");
    EXPECT_EQ(levels.rows[1]["temp"], "(null)");
    EXPECT_EQ(levels.rows[3]["InstanceID"], "2");
    EXPECT_EQ(levels.rows[3]["FromZ"], "(missing)") << "points have no intervals";
}

// No table is asked for here: the levels become the features themselves, and the values a profile
// holds once, such as its number and time, are repeated on each of its points.
TEST_F(ProfilesEndToEnd, Point3DMakesAPointOfEveryLevel) {
    const fs::path gpkg = folder / "out.gpkg";
    const Result run = Run(kTool, {Fixture("profiles_contiguous.nc"), gpkg.string(), "levels",
                                   "observation_variables=temp", "out_schema=POINT_3D"});
    ASSERT_EQ(run.status, 0) << run.All();
    const Layer levels = Read(gpkg, "levels");
    ASSERT_EQ(levels.rows.size(), 4u);
    // Row 2 is the third level of profile 1, and row 3 is the one level of profile 2, which shows
    // that the levels stay in order from one profile to the next.
    EXPECT_EQ(levels.rows[2].geometry, "POINT Z (1 3 30)");
    EXPECT_EQ(levels.rows[2]["InstanceID"], "1");
    EXPECT_EQ(levels.rows[2]["Time"], "2020/01/11 00:00:00+00");
    EXPECT_EQ(levels.rows[3].geometry, "POINT Z (2 4 5)");
    EXPECT_EQ(levels.rows[3]["temp"].rfind("20", 0), 0u);
}

// A file with a single profile must give the same kind of route as one with several. Its one level
// at 5 is drawn down to 5.01, because a line needs two vertices, yet it gives one event.
TEST_F(ProfilesEndToEnd, ASingleProfileBecomesOneRouteOfTwoVertices) {
    const fs::path gpkg = folder / "out.gpkg";
    const Result run =
        Run(kTool, {Fixture("profile_single.nc"), gpkg.string(), "cast", "out_schema=ROUTE_AND_EVENT",
                    "observation_variables=temp", "out_table_name=levels"});
    ASSERT_EQ(run.status, 0) << run.All();
    const Layer cast = Read(gpkg, "cast");
    ASSERT_EQ(cast.rows.size(), 1u);
    EXPECT_EQ(cast.rows[0].geometry, "MULTILINESTRING ZM ((2 4 5 5,2 4 5.01 5))");
    EXPECT_EQ(Read(gpkg, "levels").rows.size(), 1u);
}

// The profile with the fill time is not dropped: both rows are there, and the second keeps its
// date, so the null applies to that one value.
TEST_F(ProfilesEndToEnd, AProfileWithoutATimeHasANullTime) {
    const fs::path gpkg = folder / "out.gpkg";
    const Result run =
        Run(kTool, {Fixture("profiles_fill_time.nc"), gpkg.string(), "casts", "out_schema=ROUTE_AND_EVENT",
                    "observation_variables=temp", "out_table_name=levels"});
    ASSERT_EQ(run.status, 0) << run.All();
    const Layer casts = Read(gpkg, "casts");
    ASSERT_EQ(casts.rows.size(), 2u);
    EXPECT_EQ(casts.rows[0]["Time"], "(null)") << "never a date made from the fill value";
    EXPECT_EQ(casts.rows[1]["Time"], "2020/01/12 00:00:00+00");
}

TEST_F(ProfilesEndToEnd, RoutesWithoutAnEventTableAreRefusedAtValidation) {
    const fs::path gpkg = folder / "out.gpkg";
    const Result run =
        Run(kTool, {Fixture("profiles_contiguous.nc"), gpkg.string(), "casts", "out_schema=ROUTE_AND_EVENT"});
    EXPECT_EQ(run.status, 1) << run.All();
    // The brackets show that the message names the parameter to be filled in, and the absent
    // GeoPackage shows that the refusal came before any output was left.
    EXPECT_NE(run.All().find("[out_table_name]"), std::string::npos) << run.All();
    EXPECT_FALSE(fs::exists(gpkg));
}

}  // namespace
