// A contiguous ragged file is read in windows along the file, each next one read ahead while the one before
// is decoded: features that run from one window into the next, one longer than a window, a station without
// observations and a gap in the time coordinate across a window's end all read as the values at their
// positions, for variables of every width and text of both kinds.

#include <netcdf.h>

#include <string>
#include <vector>

#include "DsgTestSupport.h"
#include "MixedObservations.h"

namespace {

using namespace DsgTest;
using VornDSG::ProfileFeature;

void Check(int status) {
    ASSERT_EQ(status, NC_NOERR) << nc_strerror(status);
}

// Window length of the cursor: its boundaries are where the cases sit.
constexpr size_t kWindow = size_t{1} << 16;
const std::vector<int> kRowSizes = {30000, 50000, 1, 0, 70000, 20000, int(kWindow), 3, 140000, 5};

bool IsGap(size_t j) {
    return j + 2 >= 2 * kWindow && j <= 2 * kWindow + 2;
}

void WriteRagged(const std::filesystem::path& path) {
    size_t observations = 0;
    for (int n : kRowSizes) observations += static_cast<size_t>(n);
    const size_t stations = kRowSizes.size();
    int nc, dStation, dObs, vRow;
    Check(nc_create(path.c_str(), NC_CLOBBER | NC_NETCDF4, &nc));
    Check(nc_def_dim(nc, "station", stations, &dStation));
    Check(nc_def_dim(nc, "obs", observations, &dObs));
    const StationPositions positions = DefineStationPositions(nc, dStation);
    Check(nc_def_var(nc, "row_size", NC_INT, 1, &dStation, &vRow));
    Check(nc_put_att_text(nc, vRow, "sample_dimension", 3, "obs"));
    const MixedObservations mixed = DefineMixedObservations(nc, dObs);
    Check(nc_put_att_text(nc, NC_GLOBAL, "featureType", 10, "timeSeries"));
    Check(nc_enddef(nc));
    std::vector<double> time(observations);
    for (size_t j = 0; j < observations; ++j) time[j] = IsGap(j) ? NC_FILL_DOUBLE : static_cast<double>(j);
    WriteStationPositions(nc, positions, stations);
    Check(nc_put_var_int(nc, vRow, kRowSizes.data()));
    WriteMixedObservations(nc, mixed, time);
    Check(nc_close(nc));
}

TEST(ContiguousWindows, FeaturesAcrossWindowsReadAsTheirPositions) {
    TempDir dir;
    const auto path = dir.Path() / "ragged.nc";
    WriteRagged(path);
    auto entry = VornDSG::DsgEntry::Open(path, nullptr);
    const auto read = ReadAll<ProfileFeature>(*entry, Filter({}, {"level", "flag", "code", "label"}));
    ASSERT_EQ(read.size(), kRowSizes.size());
    size_t start = 0;
    for (size_t s = 0; s < read.size(); ++s) {
        SCOPED_TRACE("station " + std::to_string(s));
        std::vector<double> expected;
        for (size_t j = start; j < start + static_cast<size_t>(kRowSizes[s]); ++j) {
            if (!IsGap(j)) expected.push_back(static_cast<double>(j));
        }
        start += static_cast<size_t>(kRowSizes[s]);
        ASSERT_EQ(read[s].wksProfile.levels, expected);
        for (size_t v = 0; v < 4; ++v) ASSERT_EQ(read[s].ObservationValues(v).size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k)
            ASSERT_TRUE(HoldsMixedValues(read[s], k, static_cast<size_t>(expected[k])));
    }
}

}  // namespace
