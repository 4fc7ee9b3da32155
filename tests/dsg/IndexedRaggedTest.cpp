// The indexed ragged cursor under a small budget of positions: several scans of the index, the same features.

#include <netcdf.h>

#include "DsgTestSupport.h"
#include "platform/dsg/IndexedRaggedPositions.h"

namespace {

using namespace DsgTest;
using VornDSG::ProfileFeature;
using VornDSG::TrajectoryFeature;

void Check(int status) {
    ASSERT_EQ(status, NC_NOERR) << nc_strerror(status);
}

// A time series of `stations` stations whose observations are spread over them in a scrambled order, some
// unused; time and value of an observation are its position.
std::vector<int> WriteScrambled(const std::filesystem::path& path, size_t stations, size_t observations) {
    std::vector<int> owner(observations);
    uint32_t seed = 12345;
    for (size_t j = 0; j < observations; ++j) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t r = (seed >> 16) % (stations + 1);
        owner[j] = r == stations ? NC_FILL_INT : static_cast<int>(r);
    }
    // A station with most observations, to be held whole by a batch smaller than it.
    for (size_t j = 0; j < observations; j += 2) owner[j] = 1;
    int nc, dStation, dObs, vLon, vLat, vId, vIndex, vTime, vValue;
    Check(nc_create(path.c_str(), NC_CLOBBER, &nc));
    Check(nc_def_dim(nc, "station", stations, &dStation));
    Check(nc_def_dim(nc, "obs", observations, &dObs));
    Check(nc_def_var(nc, "lon", NC_DOUBLE, 1, &dStation, &vLon));
    Check(nc_put_att_text(nc, vLon, "units", 12, "degrees_east"));
    Check(nc_def_var(nc, "lat", NC_DOUBLE, 1, &dStation, &vLat));
    Check(nc_put_att_text(nc, vLat, "units", 13, "degrees_north"));
    Check(nc_def_var(nc, "station_id", NC_INT, 1, &dStation, &vId));
    Check(nc_put_att_text(nc, vId, "cf_role", 13, "timeseries_id"));
    Check(nc_def_var(nc, "stationIndex", NC_INT, 1, &dObs, &vIndex));
    Check(nc_put_att_text(nc, vIndex, "instance_dimension", 7, "station"));
    Check(nc_def_var(nc, "time", NC_DOUBLE, 1, &dObs, &vTime));
    Check(nc_put_att_text(nc, vTime, "units", 20, "days since 2000-01-01"));
    Check(nc_def_var(nc, "value", NC_DOUBLE, 1, &dObs, &vValue));
    Check(nc_put_att_text(nc, NC_GLOBAL, "featureType", 10, "timeSeries"));
    Check(nc_enddef(nc));
    std::vector<double> xy(stations), positions(observations);
    std::vector<int> ids(stations);
    for (size_t s = 0; s < stations; ++s) xy[s] = static_cast<double>(s), ids[s] = static_cast<int>(100 + s);
    for (size_t j = 0; j < observations; ++j) positions[j] = static_cast<double>(j);
    Check(nc_put_var_double(nc, vLon, xy.data()));
    Check(nc_put_var_double(nc, vLat, xy.data()));
    Check(nc_put_var_int(nc, vId, ids.data()));
    Check(nc_put_var_int(nc, vIndex, owner.data()));
    Check(nc_put_var_double(nc, vTime, positions.data()));
    Check(nc_put_var_double(nc, vValue, positions.data()));
    Check(nc_close(nc));
    return owner;
}

template <typename Record>
std::vector<Record> ReadWithBudget(const std::shared_ptr<VornDSG::DsgEntry>& entry,
                                   const VornDSG::SpatialFilter& filter, size_t budget) {
    VornDSG::DsgFeatureCursor cursor(entry, filter, budget);
    auto record = cursor.NewRecord();
    std::vector<Record> out;
    while (cursor.Next(record)) out.push_back(dynamic_cast<const Record&>(*record));
    return out;
}

TEST(IndexedRagged, SmallBudgetsDeliverTheSameStations) {
    TempDir dir;
    const auto path = dir.Path() / "scrambled.nc";
    const size_t stations = 9, observations = 300;
    const std::vector<int> owner = WriteScrambled(path, stations, observations);
    auto entry = VornDSG::DsgEntry::Open(path, nullptr);
    for (size_t budget : {size_t{1}, size_t{2}, size_t{7}, size_t{40}, size_t{1000}}) {
        SCOPED_TRACE("budget " + std::to_string(budget));
        const auto read = ReadWithBudget<ProfileFeature>(entry, Filter({}, {"value"}), budget);
        ASSERT_EQ(read.size(), stations);
        for (size_t s = 0; s < stations; ++s) {
            std::vector<double> expected;
            for (size_t j = 0; j < observations; ++j) {
                if (owner[j] == static_cast<int>(s)) expected.push_back(static_cast<double>(j));
            }
            EXPECT_EQ(Num(read[s].OID()), 100.0 + static_cast<double>(s));
            EXPECT_EQ(read[s].wksProfile.levels, expected);
            ASSERT_EQ(read[s].ObservationValues(0).size(), expected.size());
            for (size_t k = 0; k < expected.size(); ++k) {
                EXPECT_EQ(Num(read[s].ObservationValues(0)[k]), expected[k]);
            }
        }
    }
}

TEST(IndexedRagged, SmallBudgetsDeliverTheSameProfilesAndTrajectories) {
    auto profiles = OpenEntry("profile_indexed.nc");
    const auto wholeProfiles = ReadAll<ProfileFeature>(*profiles, Filter({}, {"temp"}));
    auto trajectories = OpenEntry("trajectory_indexed.nc");
    const auto wholeTrajectories = ReadAll<TrajectoryFeature>(*trajectories, Filter());
    for (size_t budget : {size_t{1}, size_t{2}, size_t{3}}) {
        SCOPED_TRACE("budget " + std::to_string(budget));
        const auto p = ReadWithBudget<ProfileFeature>(profiles, Filter({}, {"temp"}), budget);
        ASSERT_EQ(p.size(), wholeProfiles.size());
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].wksProfile.levels, wholeProfiles[i].wksProfile.levels);
            EXPECT_EQ(p[i].ObservationValues(0), wholeProfiles[i].ObservationValues(0));
        }
        const auto t = ReadWithBudget<TrajectoryFeature>(trajectories, Filter(), budget);
        ASSERT_EQ(t.size(), wholeTrajectories.size());
        for (size_t i = 0; i < t.size(); ++i) {
            const auto& a = t[i].wksTrajectory.points;
            const auto& b = wholeTrajectories[i].wksTrajectory.points;
            ASSERT_EQ(a.size(), b.size());
            for (size_t k = 0; k < a.size(); ++k) {
                EXPECT_EQ(a[k].X, b[k].X);
                EXPECT_EQ(a[k].Y, b[k].Y);
                EXPECT_EQ(a[k].T, b[k].T);
            }
        }
    }
}

// One scan counts the observations of each station; from the counts every batch takes stations as long as
// they fit the budget. A file that fits is scanned once, any other twice (the second scan sorting the
// positions by batch), however many batches it takes.
TEST(IndexedRagged, BatchesFillTheBudget) {
    TempDir dir;
    const auto path = dir.Path() / "scrambled.nc";
    const std::vector<int> owner = WriteScrambled(path, 9, 300);
    std::vector<size_t> counts(9, 0);
    for (int k : owner) {
        if (k != NC_FILL_INT) ++counts[static_cast<size_t>(k)];
    }
    auto entry = VornDSG::DsgEntry::Open(path, nullptr);
    auto file = entry->File();
    std::vector<size_t> out;
    for (size_t budget : {size_t{1}, size_t{20}, size_t{60}, size_t{200}, size_t{300}}) {
        SCOPED_TRACE("budget " + std::to_string(budget));
        VornDSG::IndexedRaggedPositions positions(*entry->Coords().index, 9, 300, budget, 1000);
        size_t batches = 0, total = 0;
        for (size_t i = 0; i < 9; ++i) {
            positions.Positions(*file, entry->Schema(), i, out);
            EXPECT_EQ(out.size(), counts[i]);
            if (i == 0 || total + counts[i] > budget) {
                ++batches;
                total = 0;
            }
            total += counts[i];
        }
        EXPECT_EQ(positions.Batches(), batches);
        EXPECT_EQ(positions.Scans(), budget >= 300 ? 1u : 2u);
    }
}

TEST(IndexedRagged, RefusesAFeatureBeyondTheLimit) {
    TempDir dir;
    const auto path = dir.Path() / "scrambled.nc";
    WriteScrambled(path, 9, 300);  // station 1 holds every other observation and more
    auto entry = VornDSG::DsgEntry::Open(path, nullptr);
    auto file = entry->File();
    VornDSG::IndexedRaggedPositions positions(*entry->Coords().index, 9, 300, 100, 100);
    std::vector<size_t> out;
    positions.Positions(*file, entry->Schema(), 0, out);
    const std::string error = ErrorOf([&] { positions.Positions(*file, entry->Schema(), 1, out); });
    EXPECT_NE(error.find("feature 1 has "), std::string::npos) << error;
    EXPECT_NE(error.find("more than the 100 the reader holds at once"), std::string::npos) << error;
    EXPECT_NE(error.find("scrambled.nc"), std::string::npos) << error;
}

}  // namespace
