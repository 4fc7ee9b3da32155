/*
 * Trajectory fixtures in several array layouts are read as TrajectoryFeature objects and compared
 * point by point. A point carries X, Y, Z and T, and the value at index j of an observation
 * variable belongs to point j, so the tests look for dropped or shifted points as much as for
 * wrong numbers. The time decides whether a point exists; a missing coordinate leaves it in place.
 * An envelope in the filter marks trajectories instead of removing them.
 */
#include "DsgTestSupport.h"

namespace {

using namespace DsgTest;
using VornDSG::TrajectoryFeature;

// Picks one coordinate of all points, in order, through a pointer to member. A column that
// contains NaN cannot be compared as a whole, since NaN is unequal to itself; such points are
// tested one at a time.
std::vector<double> Column(const TrajectoryFeature& f, double VornDSG::SpaceTime::WKSPointZT::*member) {
    std::vector<double> out;
    for (const auto& p : f.wksTrajectory.points) out.push_back(p.*member);
    return out;
}

TEST(TrajectoryReader, IncompleteWithMissingCoordinates) {
    auto entry = OpenEntry("trajectory_incomplete.nc");
    EXPECT_EQ(entry->Representation(), VornNetCDFDSG::Representation::Incomplete);
    EXPECT_TRUE(entry->HasZ());
    ASSERT_EQ(entry->InstanceVariables().size(), 1u);
    const auto tracks = ReadAll<TrajectoryFeature>(*entry, Filter({"ship"}, {"speed"}));
    ASSERT_EQ(tracks.size(), 2u);
    const TrajectoryFeature& a = tracks[0];
    EXPECT_EQ(Num(a.OID()), 1);
    EXPECT_EQ(Num(a.InstanceValue(0)), 11);
    ASSERT_EQ(a.wksTrajectory.cPoints, 3);  // the padded fourth observation has no time
    EXPECT_EQ(Column(a, &VornDSG::SpaceTime::WKSPointZT::T), (std::vector<double>{0, 10, 30}));
    // A point with a time but no X is kept. Dropping it would shift the later points against T, Z
    // and the speed values.
    EXPECT_TRUE(std::isnan(a.wksTrajectory.points[1].X));
    EXPECT_DOUBLE_EQ(a.wksTrajectory.points[1].Y, 1);
    EXPECT_EQ(Column(a, &VornDSG::SpaceTime::WKSPointZT::Z), (std::vector<double>{1, 2, 3}));
    // The extent is the pair of earliest and latest time, here 0 and 30.
    EXPECT_EQ(a.TimeExtent(), (std::pair<double, double>{0, 30}));
    const WKSEnvelopeZ extent = a.wksTrajectory.Extent();
    // The extent passes over the NaN of the second point and still finds the largest X among the
    // others.
    EXPECT_DOUBLE_EQ(extent.XMax, 2);
    EXPECT_DOUBLE_EQ(extent.ZMin, 1);
    EXPECT_DOUBLE_EQ(extent.ZMax, 3);
    EXPECT_EQ(Num(a.ObservationValues(0)[2]), 3);
    // The filter has no envelope, so there is nothing the trajectory could lie outside of.
    EXPECT_FALSE(a.bPassOver());
    EXPECT_EQ(tracks[1].wksTrajectory.cPoints, 1);
}

TEST(TrajectoryReader, RaggedAndSingle) {
    auto contiguous = OpenEntry("trajectory_contiguous.nc");
    auto tracks = ReadAll<TrajectoryFeature>(*contiguous, Filter({}, {"speed"}));
    ASSERT_EQ(tracks.size(), 2u);
    // The second track's points follow directly on those of the first, so a wrong start would
    // bring in X values from the other track.
    EXPECT_EQ(Column(tracks[1], &VornDSG::SpaceTime::WKSPointZT::X), (std::vector<double>{50, 51, 52}));
    EXPECT_EQ(Num(tracks[1].ObservationValues(0)[2]), 5);
    EXPECT_FALSE(contiguous->HasZ());
    // Without z the vertical bounds are NaN, not 0, which would read as a track at height zero.
    EXPECT_TRUE(std::isnan(tracks[0].wksTrajectory.Extent().ZMin));
    // days since 1601-01-01 in the proleptic Gregorian calendar: day 0 is file time 0.
    const FILETIME ft = contiguous->SpaceTimeReference()->TimeReference()->ToFileTime(0);
    // A FILETIME is one 64-bit count split into two 32-bit halves, so both have to be zero.
    EXPECT_EQ(ft.dwLowDateTime, 0u);
    EXPECT_EQ(ft.dwHighDateTime, 0u);

    // The entry is a temporary that lives until the end of this statement, long enough for
    // ReadAll; the tracks are examined after that.
    auto indexed = ReadAll<TrajectoryFeature>(*OpenEntry("trajectory_indexed.nc"), Filter());
    ASSERT_EQ(indexed.size(), 2u);
    EXPECT_EQ(Column(indexed[1], &VornDSG::SpaceTime::WKSPointZT::X), (std::vector<double>{10, 11}));

    auto single = ReadAll<TrajectoryFeature>(*OpenEntry("trajectory_single.nc"), Filter({}, {"sst"}));
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(Num(single[0].OID()), 9);
    EXPECT_EQ(Num(single[0].ObservationValues(0)[1]), 16);
}

TEST(TrajectoryReader, PassOverOutsideTheEnvelope) {
    auto entry = OpenEntry("trajectory_contiguous.nc");
    WKSEnvelopeZ box;
    box.XMin = 0.25, box.XMax = 0.75, box.YMin = -5,
    box.YMax = 5;  // crossed by the first track, no point in it
    // The first track has points on both sides of the box but none inside, so testing points alone
    // would wrongly pass it over. The second runs from X 50 to 52, far beyond the box. Unlike
    // stations outside an envelope, it is still returned, with bPassOver set.
    auto tracks = ReadAll<TrajectoryFeature>(*entry, Filter({}, {}, box));
    ASSERT_EQ(tracks.size(), 2u);  // every trajectory is delivered
    EXPECT_FALSE(tracks[0].bPassOver());
    EXPECT_TRUE(tracks[1].bPassOver());
}

// An incomplete array's data variable stored (obs, trajectory) reads as one stored (trajectory, obs).
TEST(TrajectoryReader, IncompleteWithObservationDimensionFirst) {
    auto entry = OpenEntry("trajectory_incomplete_obs_first.nc");
    EXPECT_EQ(entry->Representation(), VornNetCDFDSG::Representation::Incomplete);
    const auto tracks = ReadAll<TrajectoryFeature>(*entry, Filter({}, {"speed"}));
    ASSERT_EQ(tracks.size(), 2u);
    std::vector<double> a, b;
    tracks[0].ObservationValues(0).ToDoubles(a);
    tracks[1].ObservationValues(0).ToDoubles(b);
    // Values near 100 belong to the first track and 200 to the second, so reading along the wrong
    // dimension would mix them. The second track also loses its padding and keeps one value.
    EXPECT_EQ(a, (std::vector<double>{100, 101, 102}));
    EXPECT_EQ(b, (std::vector<double>{200}));
}

}  // namespace
