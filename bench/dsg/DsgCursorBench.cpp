// Reads a ragged time-series file through the sampling-geometry cursor and, in the same run, the same
// variables with nc_get_vara in blocks (the limit any reader of the file has), and prints both times, their
// ratio and the peak memory of the process.
//
//   dsg_cursor_bench [observations (default 10000000)] [observations per station (default 1000)]
//                    [contiguous | indexed (default contiguous)]
//
// The file (a time coordinate and five observation variables) is written with NetCDF-C into /tmp first and
// removed at the end. A contiguous file stores each station's observations together (row_size); an indexed
// file stores them as they would arrive, the stations taking turns (stationIndex), so that every station's
// observations are spread over the whole file. Run 1M and 10M observations in separate processes to compare
// their peak memory.

#include <netcdf.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dsg/DsgEntry.h"
#include "platform/dsg/DsgFeatureCursor.h"

namespace {

constexpr size_t kBlock = 1 << 20;
const char* const kVariables[] = {"temp", "humidity", "pressure", "wind", "quality"};

void Check(int status, const char* what) {
    if (status != NC_NOERR) {
        std::fprintf(stderr, "%s: %s\n", what, nc_strerror(status));
        std::exit(1);
    }
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void WriteFile(const std::string& path, size_t observations, size_t perStation, bool indexed) {
    const size_t stations = (observations + perStation - 1) / perStation;
    int nc, dStation, dObs;
    Check(nc_create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &nc), "create");
    Check(nc_def_dim(nc, "station", stations, &dStation), "dim");
    Check(nc_def_dim(nc, "obs", observations, &dObs), "dim");
    int vLon, vLat, vId, vRow, vTime, v[5];
    Check(nc_def_var(nc, "lon", NC_DOUBLE, 1, &dStation, &vLon), "var");
    Check(nc_put_att_text(nc, vLon, "units", 12, "degrees_east"), "att");
    Check(nc_def_var(nc, "lat", NC_DOUBLE, 1, &dStation, &vLat), "var");
    Check(nc_put_att_text(nc, vLat, "units", 13, "degrees_north"), "att");
    Check(nc_def_var(nc, "station_id", NC_INT, 1, &dStation, &vId), "var");
    Check(nc_put_att_text(nc, vId, "cf_role", 13, "timeseries_id"), "att");
    if (indexed) {
        Check(nc_def_var(nc, "stationIndex", NC_INT, 1, &dObs, &vRow), "var");
        Check(nc_put_att_text(nc, vRow, "instance_dimension", 7, "station"), "att");
    } else {
        Check(nc_def_var(nc, "row_size", NC_INT, 1, &dStation, &vRow), "var");
        Check(nc_put_att_text(nc, vRow, "sample_dimension", 3, "obs"), "att");
    }
    Check(nc_def_var(nc, "time", NC_DOUBLE, 1, &dObs, &vTime), "var");
    const char* units = "seconds since 2000-01-01";
    Check(nc_put_att_text(nc, vTime, "units", std::strlen(units), units), "att");
    const nc_type types[] = {NC_FLOAT, NC_SHORT, NC_DOUBLE, NC_FLOAT, NC_BYTE};
    for (int k = 0; k < 5; ++k) Check(nc_def_var(nc, kVariables[k], types[k], 1, &dObs, &v[k]), "var");
    const float scale = 0.01f;
    Check(nc_put_att_float(nc, v[1], "scale_factor", NC_FLOAT, 1, &scale), "att");
    Check(nc_put_att_text(nc, NC_GLOBAL, "featureType", 10, "timeSeries"), "att");
    Check(nc_enddef(nc), "enddef");

    std::vector<double> d(stations);
    std::vector<int> n(stations);
    for (size_t s = 0; s < stations; ++s) d[s] = static_cast<double>(s % 360) - 180;
    Check(nc_put_var_double(nc, vLon, d.data()), "lon");
    for (size_t s = 0; s < stations; ++s) d[s] = static_cast<double>(s % 180) - 90;
    Check(nc_put_var_double(nc, vLat, d.data()), "lat");
    for (size_t s = 0; s < stations; ++s) n[s] = static_cast<int>(s);
    Check(nc_put_var_int(nc, vId, n.data()), "id");
    if (!indexed) {
        for (size_t s = 0; s < stations; ++s) {
            n[s] = static_cast<int>(std::min(perStation, observations - s * perStation));
        }
        Check(nc_put_var_int(nc, vRow, n.data()), "row_size");
    }
    std::vector<double> values(kBlock);
    for (size_t start = 0; start < observations; start += kBlock) {
        const size_t count = std::min(kBlock, observations - start);
        if (indexed) {
            for (size_t i = 0; i < count; ++i) values[i] = static_cast<double>((start + i) % stations);
            Check(nc_put_vara_double(nc, vRow, &start, &count, values.data()), "stationIndex");
        }
        // Contiguous: a station's observations one minute apart; indexed: one round of the stations a minute.
        for (size_t i = 0; i < count; ++i) {
            const size_t j = start + i;
            values[i] = static_cast<double>(indexed ? j / stations : j % perStation) * 60;
        }
        Check(nc_put_vara_double(nc, vTime, &start, &count, values.data()), "time");
        for (int k = 0; k < 5; ++k) {
            for (size_t i = 0; i < count; ++i) values[i] = static_cast<double>((start + i + k) % 100);
            Check(nc_put_vara_double(nc, v[k], &start, &count, values.data()), "values");
        }
    }
    Check(nc_close(nc), "close");
}

// The limit: every variable read in blocks of a million values, summed so that nothing is optimised away.
double ReadWithNetCDF(const std::string& path, size_t observations, bool indexed) {
    int nc;
    Check(nc_open(path.c_str(), NC_NOWRITE, &nc), "open");
    std::vector<double> values(kBlock);
    double sum = 0;
    std::vector<const char*> names = {"time", "temp", "humidity", "pressure", "wind", "quality"};
    if (indexed) names.push_back("stationIndex");
    for (const char* name : names) {
        int var;
        Check(nc_inq_varid(nc, name, &var), "varid");
        for (size_t start = 0; start < observations; start += kBlock) {
            const size_t count = std::min(kBlock, observations - start);
            Check(nc_get_vara_double(nc, var, &start, &count, values.data()), "read");
            for (size_t i = 0; i < count; ++i) sum += values[i];
        }
    }
    nc_close(nc);
    return sum;
}

double ReadWithCursor(const std::string& path, size_t& observationsRead) {
    auto entry = VornDSG::DsgEntry::Open(path, nullptr);
    VornDSG::SpatialFilter filter(nullptr, 1, WKSEnvelopeZ(), {},
                                  std::vector<std::string>(std::begin(kVariables), std::end(kVariables)));
    auto cursor = entry->OpenCursor(filter);
    auto record = cursor->NewRecord();
    auto& station = dynamic_cast<VornDSG::ProfileFeature&>(*record);
    double sum = 0;
    observationsRead = 0;
    while (cursor->Next(*record)) {
        const size_t n = static_cast<size_t>(station.wksProfile.cLevels);
        observationsRead += n;
        for (size_t j = 0; j < n; ++j) sum += station.wksProfile.levels[j];
        for (size_t k = 0; k < 5; ++k) {
            const auto& values = station.ObservationValues(k);
            for (size_t j = 0; j < n; ++j) sum += VornDSG::System::s_ToDouble(values[j]);
        }
    }
    return sum;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    const size_t observations = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000'000;
    const size_t perStation = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000;
    const std::string layout = argc > 3 ? argv[3] : "contiguous";
    const bool indexed = layout == "indexed";
    if (observations == 0 || perStation == 0 || (!indexed && layout != "contiguous")) {
        std::fprintf(stderr, "usage: %s [observations] [observations per station] [contiguous | indexed]\n",
                     argv[0]);
        return 2;
    }
    const std::string path = "/tmp/ncgp-dsg-bench-" + std::to_string(getpid()) + ".nc";
    WriteFile(path, observations, perStation, indexed);
    const long afterWrite = PeakKiB();

    auto t0 = std::chrono::steady_clock::now();
    const double limitSum = ReadWithNetCDF(path, observations, indexed);
    const double limit = Seconds(t0);
    const long afterLimit = PeakKiB();

    t0 = std::chrono::steady_clock::now();
    size_t read = 0;
    const double cursorSum = ReadWithCursor(path, read);
    const double cursor = Seconds(t0);
    const long afterCursor = PeakKiB();
    std::filesystem::remove(path);

    std::printf("%s ragged, observations %zu (%zu stations of %zu), 5 variables + time\n", layout.c_str(),
                observations, (observations + perStation - 1) / perStation, perStation);
    std::printf("nc_get_vara in blocks: %.3f s   cursor: %.3f s   ratio cursor/limit: %.2f\n", limit, cursor,
                cursor / limit);
    std::printf(
        "peak memory (ru_maxrss): after writing %ld KiB, after nc_get_vara %ld KiB, after cursor %ld KiB\n",
        afterWrite, afterLimit, afterCursor);
    if (read != observations) {
        std::fprintf(stderr, "cursor read %zu observations, expected %zu\n", read, observations);
        return 1;
    }
    // The packed humidity differs between the two (the limit reads raw values); the sums only keep the work.
    std::printf("checksums: %.6g %.6g\n", limitSum, cursorSum);
    return 0;
}
