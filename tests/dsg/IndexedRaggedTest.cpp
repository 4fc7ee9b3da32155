// The indexed ragged cursor under a small budget of positions: several scans of the index, the same features.

#include <netcdf.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "DsgTestSupport.h"
#include "MixedObservations.h"
#include "platform/dsg/IndexedRaggedPositions.h"

namespace {

using namespace DsgTest;
using VornDSG::ProfileFeature;
using VornDSG::TrajectoryFeature;

void Check(int status) {
    ASSERT_EQ(status, NC_NOERR) << nc_strerror(status);
}

// Points TMPDIR, where the reader makes its scratch file, at a folder for the rest of a test.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::filesystem::path& folder) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~ScratchFolder() {
        if (old_) {
            setenv("TMPDIR", old_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }

  private:
    std::optional<std::string> old_;
};

void WriteOwned(const std::filesystem::path& path, size_t stations, const std::vector<int>& owner);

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
    WriteOwned(path, stations, owner);
    return owner;
}

// A time series of `stations` stations whose observation j belongs to station owner[j] (none where it is
// NC_FILL_INT); time and value of an observation are its position.
void WriteOwned(const std::filesystem::path& path, size_t stations, const std::vector<int>& owner) {
    const size_t observations = owner.size();
    int nc, dStation, dObs, vId, vIndex, vTime, vValue;
    Check(nc_create(path.c_str(), NC_CLOBBER, &nc));
    Check(nc_def_dim(nc, "station", stations, &dStation));
    Check(nc_def_dim(nc, "obs", observations, &dObs));
    const StationPositions positions = DefineStationPositions(nc, dStation);
    Check(nc_def_var(nc, "station_id", NC_INT, 1, &dStation, &vId));
    Check(nc_put_att_text(nc, vId, "cf_role", 13, "timeseries_id"));
    Check(nc_def_var(nc, "stationIndex", NC_INT, 1, &dObs, &vIndex));
    Check(nc_put_att_text(nc, vIndex, "instance_dimension", 7, "station"));
    Check(nc_def_var(nc, "time", NC_DOUBLE, 1, &dObs, &vTime));
    Check(nc_put_att_text(nc, vTime, "units", 20, "days since 2000-01-01"));
    Check(nc_def_var(nc, "value", NC_DOUBLE, 1, &dObs, &vValue));
    Check(nc_put_att_text(nc, NC_GLOBAL, "featureType", 10, "timeSeries"));
    Check(nc_enddef(nc));
    std::vector<double> places(observations);
    std::vector<int> ids(stations);
    for (size_t s = 0; s < stations; ++s) ids[s] = static_cast<int>(100 + s);
    for (size_t j = 0; j < observations; ++j) places[j] = static_cast<double>(j);
    WriteStationPositions(nc, positions, stations);
    Check(nc_put_var_int(nc, vId, ids.data()));
    Check(nc_put_var_int(nc, vIndex, owner.data()));
    Check(nc_put_var_double(nc, vTime, places.data()));
    Check(nc_put_var_double(nc, vValue, places.data()));
    Check(nc_close(nc));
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

// A batch is read back from the scratch file once; asked for again it is found by a scan of the index.
TEST(IndexedRagged, AnEarlierBatchIsFoundAgain) {
    TempDir dir;
    const auto path = dir.Path() / "scrambled.nc";
    WriteScrambled(path, 9, 300);
    auto entry = VornDSG::DsgEntry::Open(path, nullptr);
    auto file = entry->File();
    VornDSG::IndexedRaggedPositions positions(*entry->Coords().index, 9, 300, 20, 1000);
    std::vector<size_t> first, last, again;
    positions.Positions(*file, entry->Schema(), 0, first);
    positions.Positions(*file, entry->Schema(), 8, last);
    EXPECT_EQ(positions.Scans(), 2u);
    positions.Positions(*file, entry->Schema(), 0, again);
    EXPECT_EQ(positions.Scans(), 3u);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(again, first);
}

// The pass keeps the batch asked for first, whichever thread copies its range of batches: started at a later
// station, with the values spooled or not, the positions are those of one scan.
TEST(IndexedRagged, APassStartedAtALaterStationKeepsItsBatch) {
    TempDir dir;
    const auto path = dir.Path() / "scrambled.nc";
    WriteScrambled(path, 9, 300);
    auto entry = VornDSG::DsgEntry::Open(path, nullptr);
    auto file = entry->File();
    ScratchFolder folder(dir.Path());
    VornDSG::IndexedRaggedPositions whole(*entry->Coords().index, 9, 300, 1000, 1000);
    for (const size_t first : {size_t{4}, size_t{7}}) {
        for (const bool spool : {false, true}) {
            SCOPED_TRACE("from station " + std::to_string(first) + (spool ? ", values spooled" : ""));
            VornDSG::IndexedRaggedPositions later(*entry->Coords().index, 9, 300, 20, 1000);
            if (spool) later.Spool(entry->Schema(), {entry->ObservationVariableByName("value").get()});
            std::vector<size_t> expected, read;
            for (size_t i = first; i < 9; ++i) {
                whole.Positions(*file, entry->Schema(), i, expected);
                later.Positions(*file, entry->Schema(), i, read);
                EXPECT_EQ(read, expected) << "station " << i;
            }
            EXPECT_EQ(later.Scans(), 2u);
        }
    }
}

// Where every variable read is spooled the positions are kept in feature order alone: the same ones.
TEST(IndexedRagged, PositionsAreTheSameWithTheValuesSpooled) {
    TempDir dir;
    const auto path = dir.Path() / "scrambled.nc";
    WriteScrambled(path, 9, 300);
    auto entry = VornDSG::DsgEntry::Open(path, nullptr);
    auto file = entry->File();
    VornDSG::IndexedRaggedPositions plain(*entry->Coords().index, 9, 300, 20, 1000);
    VornDSG::IndexedRaggedPositions spooled(*entry->Coords().index, 9, 300, 20, 1000);
    spooled.Spool(entry->Schema(),
                  {entry->Coords().t.get(), entry->ObservationVariableByName("value").get()});
    std::vector<size_t> expected, read;
    for (size_t i = 0; i < 9; ++i) {
        plain.Positions(*file, entry->Schema(), i, expected);
        spooled.Positions(*file, entry->Schema(), i, read);
        EXPECT_EQ(read, expected) << "station " << i;
    }
    EXPECT_EQ(spooled.Scans(), 2u);
}

// A record of the scratch file names its feature by its place in the batch, in one, two or four bytes as the
// batches' features need: batches of a few, of thousands and of more than 65,536 stations read the same.
TEST(IndexedRagged, FeaturesOfWideBatchesAreRegroupedAlike) {
    struct Case {
        const char* what;
        size_t stations, observations, budget;
    };
    const Case cases[] = {{"a few stations a batch", 9, 300, 20},
                          {"thousands of stations a batch", 2000, 6000, 1500},
                          {"more than 65,536 stations a batch", 140000, 300000, 200000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto path = dir.Path() / "scrambled.nc";
        // Every station a few observations, spread over the file.
        std::vector<int> owner(c.observations);
        for (size_t j = 0; j < owner.size(); ++j) owner[j] = static_cast<int>(j * 7919 % c.stations);
        WriteOwned(path, c.stations, owner);
        std::vector<std::vector<double>> expected(c.stations);
        for (size_t j = 0; j < owner.size(); ++j) {
            if (owner[j] != NC_FILL_INT)
                expected[static_cast<size_t>(owner[j])].push_back(static_cast<double>(j));
        }
        auto entry = VornDSG::DsgEntry::Open(path, nullptr);
        ScratchFolder folder(dir.Path());
        VornDSG::DsgFeatureCursor cursor(entry, Filter({}, {"value"}), c.budget);
        auto record = cursor.NewRecord();
        const auto& station = dynamic_cast<const ProfileFeature&>(*record);
        std::vector<double> values;
        for (size_t s = 0; s < c.stations; ++s) {
            ASSERT_TRUE(cursor.Next(record));
            ASSERT_EQ(station.wksProfile.levels, expected[s]) << "station " << s;
            station.ObservationValues(0).ToDoubles(values);
            ASSERT_EQ(values, expected[s]) << "station " << s;
        }
        EXPECT_FALSE(cursor.Next(record));
    }
}

// A few hundred bytes declaring two billion trajectories: refused at the open, before anything is counted.
TEST(IndexedRagged, RefusesInstancesFarBeyondItsObservations) {
    const std::string error = ErrorOf([] { OpenEntry("index_unbacked_instances.nc"); });
    EXPECT_NE(error.find("dimension trajectory declares 2000000000 instances for the 4 observations"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("index_unbacked_instances.nc"), std::string::npos) << error;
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

// Observations spread over three blocks of the index (the last one partial) and variables of every width the
// scratch file holds, beside NetCDF strings that are read in runs: each station's values are the same
// whether its batch comes from the scratch file, from one scan, or from scans per batch where no scratch
// file can be made.
struct Spread {
    std::vector<int> owner;
    std::filesystem::path path;
};

Spread WriteSpread(const std::filesystem::path& path, size_t stations, size_t observations) {
    Spread out{std::vector<int>(observations), path};
    uint32_t seed = 777;
    for (size_t j = 0; j < observations; ++j) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t r = (seed >> 16) % (stations + 1);
        out.owner[j] = r == stations ? NC_FILL_INT : static_cast<int>(r);
    }
    int nc, dStation, dObs, vIndex;
    Check(nc_create(path.c_str(), NC_CLOBBER | NC_NETCDF4, &nc));
    Check(nc_def_dim(nc, "station", stations, &dStation));
    Check(nc_def_dim(nc, "obs", observations, &dObs));
    const StationPositions positions = DefineStationPositions(nc, dStation);
    Check(nc_def_var(nc, "stationIndex", NC_INT, 1, &dObs, &vIndex));
    Check(nc_put_att_text(nc, vIndex, "instance_dimension", 7, "station"));
    const MixedObservations mixed = DefineMixedObservations(nc, dObs);
    Check(nc_put_att_text(nc, NC_GLOBAL, "featureType", 10, "timeSeries"));
    Check(nc_enddef(nc));
    std::vector<double> time(observations);
    for (size_t j = 0; j < observations; ++j) time[j] = static_cast<double>(j);
    WriteStationPositions(nc, positions, stations);
    Check(nc_put_var_int(nc, vIndex, out.owner.data()));
    WriteMixedObservations(nc, mixed, time);
    Check(nc_close(nc));
    return out;
}

TEST(IndexedRagged, RegroupedValuesMatchWhereverBlocksAndBatchesEnd) {
    TempDir dir;
    const size_t stations = 7, observations = 2 * 65536 + 37;
    const Spread spread = WriteSpread(dir.Path() / "spread.nc", stations, observations);
    auto entry = VornDSG::DsgEntry::Open(spread.path, nullptr);
    struct Case {
        const char* what;
        size_t budget;
        bool scratch;
    };
    const Case cases[] = {{"a station or two a batch", 20'000, true},
                          {"batches longer than a piece read back", 60'000, true},
                          {"one batch, one scan", 1 << 20, true},
                          {"no scratch folder", 20'000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder(c.scratch ? dir.Path() : dir.Path() / "missing");
        const auto read =
            ReadWithBudget<ProfileFeature>(entry, Filter({}, {"level", "flag", "code", "label"}), c.budget);
        ASSERT_EQ(read.size(), stations);
        for (size_t s = 0; s < stations; ++s) {
            std::vector<double> expected;
            for (size_t j = 0; j < observations; ++j) {
                if (spread.owner[j] == static_cast<int>(s)) expected.push_back(static_cast<double>(j));
            }
            ASSERT_EQ(read[s].wksProfile.levels, expected) << "station " << s;
            for (size_t v = 0; v < 4; ++v) ASSERT_EQ(read[s].ObservationValues(v).size(), expected.size());
            for (size_t k = 0; k < expected.size(); ++k)
                ASSERT_TRUE(HoldsMixedValues(read[s], k, static_cast<size_t>(expected[k])));
        }
    }
}

// Restores the process's limit on the size of the files it writes at the end of a test.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending us
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }

  private:
    rlimit old_{};
    void (*oldSignal_)(int) = SIG_DFL;
};

TEST(IndexedRagged, AScratchFileThatCannotBeWrittenIsNamed) {
    TempDir dir;
    const auto path = dir.Path() / "scrambled.nc";
    WriteScrambled(path, 9, 300);
    auto entry = VornDSG::DsgEntry::Open(path, nullptr);
    ScratchFolder folder(dir.Path());
    std::string error;
    {
        FileSizeLimit limit(1024);  // 300 observations take some 7 KiB of scratch
        error = ErrorOf([&] { ReadWithBudget<ProfileFeature>(entry, Filter({}, {"value"}), 7); });
    }
    EXPECT_NE(error.find("scrambled.nc"), std::string::npos) << error;
    EXPECT_NE(error.find("cannot write the scratch file " + (dir.Path() / "ncgp-dsg-").string()),
              std::string::npos)
        << error;
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    // The scratch file is gone however the reading ended.
    size_t files = 0;
    for (const auto& item : std::filesystem::directory_iterator(dir.Path())) files += item.path() != path;
    EXPECT_EQ(files, 0u);
}

// A pass that failed leaves no half-written scratch file to read from: the batches are found by scans.
TEST(IndexedRagged, AFailedPassLeavesScansBehind) {
    TempDir dir;
    const auto path = dir.Path() / "scrambled.nc";
    WriteScrambled(path, 9, 300);
    auto entry = VornDSG::DsgEntry::Open(path, nullptr);
    auto file = entry->File();
    ScratchFolder folder(dir.Path());
    VornDSG::IndexedRaggedPositions whole(*entry->Coords().index, 9, 300, 1000, 1000);
    VornDSG::IndexedRaggedPositions failed(*entry->Coords().index, 9, 300, 20, 1000);
    std::vector<size_t> expected, read;
    {
        FileSizeLimit limit(256);
        EXPECT_FALSE(ErrorOf([&] { failed.Positions(*file, entry->Schema(), 0, read); }).empty());
    }
    for (size_t i = 0; i < 9; ++i) {
        whole.Positions(*file, entry->Schema(), i, expected);
        failed.Positions(*file, entry->Schema(), i, read);
        EXPECT_EQ(read, expected) << "station " << i;
    }
}

}  // namespace

// An index value that is no value marks an unused observation, whether it lies outside the instances (a fill
// value of -1) or names one of them (a missing value of 1), and each instance keeps only its own.
TEST(IndexedRagged, IndexValuesThatAreNoValueMarkUnusedObservations) {
    struct Case {
        const char* fixture;
        std::vector<std::vector<double>> times;  // each station's
    };
    const Case cases[] = {{"index_fill_outside.nc", {{0, 3}, {2}}},
                          {"index_missing_inside.nc", {{0, 3}, {}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        auto entry = VornDSG::DsgEntry::Open(Fixture(c.fixture), nullptr);
        for (size_t budget : {size_t{1}, size_t{1000}}) {  // batches read back from a scratch file, or one
            SCOPED_TRACE("budget " + std::to_string(budget));
            const auto read = ReadWithBudget<ProfileFeature>(entry, Filter(), budget);
            std::vector<std::vector<double>> times;
            for (const ProfileFeature& station : read) times.push_back(station.wksProfile.levels);
            EXPECT_EQ(times, c.times);
        }
    }
}
