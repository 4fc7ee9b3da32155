// Reads ragged time-series files through the sampling-geometry cursor and, in the same run, the same
// variables with nc_get_vara in blocks (the limit any reader of the file has), and prints for each file both
// times, their ratio and the peak memory of each reader.
//
//   dsg_cursor_bench [scratch folder (default $TMPDIR or /tmp)] [observations per station (default 1000)]
//                    [observations... (default 1000000 10000000 50000000)]
//
// Each file (a time coordinate and five observation variables, 64-bit offset format) is written with
// NetCDF-C into the scratch folder, read by each reader in a process of its own (so that each peak memory is
// its own) five times, the readers taking turns, and removed before the next. Times are medians. A contiguous
// file stores each station's observations together (row_size); an indexed file stores them as they would
// arrive, the stations taking turns (stationIndex), so that every station's observations are spread over the
// whole file.

#include <netcdf.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// The sum of n values in four independent chains, so that neither reader waits on one long chain of adds.
double Sum(const double* v, size_t n) {
    double s[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        for (size_t k = 0; k < 4; ++k) s[k] += v[i + k];
    }
    for (; i < n; ++i) s[0] += v[i];
    return (s[0] + s[1]) + (s[2] + s[3]);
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
            sum += Sum(values.data(), count);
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
    std::vector<double> column;
    while (cursor->Next(*record)) {
        const size_t n = static_cast<size_t>(station.wksProfile.cLevels);
        observationsRead += n;
        sum += Sum(station.wksProfile.levels.data(), n);
        for (size_t k = 0; k < 5; ++k) {
            station.ObservationValues(k).ToDoubles(column);
            sum += Sum(column.data(), column.size());
        }
    }
    return sum;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

// One reader in a process of its own: "--raw" or "--cursor", the file, its observations and layout. Prints
// the seconds taken and, for the cursor, the observations read.
int RunReader(const std::string& mode, const std::string& path, size_t observations, bool indexed) {
    const auto t0 = std::chrono::steady_clock::now();
    size_t read = observations;
    const double sum =
        mode == "--raw" ? ReadWithNetCDF(path, observations, indexed) : ReadWithCursor(path, read);
    std::printf("%.6f %zu %.17g\n", Seconds(t0), read, sum);
    return 0;
}

struct Measure {
    double seconds = 0;
    size_t read = 0;
    long peakKiB = 0;
};

bool Spawn(const char* self, const std::string& mode, const std::string& path, size_t observations,
           bool indexed, Measure& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        const std::string n = std::to_string(observations);
        execl(self, self, mode.c_str(), path.c_str(), n.c_str(), indexed ? "indexed" : "contiguous",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char text[256] = {};
    size_t used = 0;
    for (ssize_t got;
         used + 1 < sizeof text && (got = read(fds[0], text + used, sizeof text - 1 - used)) > 0;)
        used += static_cast<size_t>(got);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    out.peakKiB = usage.ru_maxrss;
    double sum = 0;
    return std::sscanf(text, "%lf %zu %lf", &out.seconds, &out.read, &sum) == 3;
}

constexpr int kRuns = 5;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char** argv) {
    if (argc == 5 && (std::strcmp(argv[1], "--raw") == 0 || std::strcmp(argv[1], "--cursor") == 0)) {
        return RunReader(argv[1], argv[2], std::strtoull(argv[3], nullptr, 10),
                         std::strcmp(argv[4], "indexed") == 0);
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder = argc > 1 ? argv[1] : tmp && *tmp ? tmp : "/tmp";
    const size_t perStation = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000;
    std::vector<size_t> sizes;
    for (int a = 3; a < argc; ++a) sizes.push_back(std::strtoull(argv[a], nullptr, 10));
    if (sizes.empty()) sizes = {1'000'000, 10'000'000, 50'000'000};
    if (perStation == 0 || std::find(sizes.begin(), sizes.end(), size_t{0}) != sizes.end()) {
        std::fprintf(stderr, "usage: %s [scratch folder] [observations per station] [observations...]\n",
                     argv[0]);
        return 2;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::printf("%-10s %12s %10s %10s %7s %10s %10s %7s\n", "layout", "observations", "raw s", "cursor s",
                "ratio", "raw MiB", "cursor MiB", "ratio");
    int failures = 0;
    for (const bool indexed : {false, true}) {
        for (const size_t observations : sizes) {
            // 39 bytes an observation at most (six variables and the index) and a margin.
            std::error_code error;
            const auto room = std::filesystem::space(folder, error);
            if (error || room.available < observations * 48) {
                std::fprintf(stderr, "not enough room in %s for %zu observations\n", folder.c_str(),
                             observations);
                return 1;
            }
            const std::string path =
                (folder / ("ncgp-dsg-bench-" + std::to_string(getpid()) + ".nc")).string();
            WriteFile(path, observations, perStation, indexed);
            // Paired runs, the readers taking turns; the medians of the times and the largest peaks.
            Measure raw, cursor;
            std::vector<double> rawTimes, cursorTimes;
            bool ok = true;
            for (int run = 0; run < kRuns && ok; ++run) {
                Measure r, c;
                ok = Spawn(self.c_str(), "--raw", path, observations, indexed, r) &&
                     Spawn(self.c_str(), "--cursor", path, observations, indexed, c);
                rawTimes.push_back(r.seconds);
                cursorTimes.push_back(c.seconds);
                raw.peakKiB = std::max(raw.peakKiB, r.peakKiB);
                cursor.peakKiB = std::max(cursor.peakKiB, c.peakKiB);
                cursor.read = c.read;
            }
            raw.seconds = Median(rawTimes);
            cursor.seconds = Median(cursorTimes);
            std::filesystem::remove(path);
            if (!ok || cursor.read != observations) {
                std::fprintf(stderr, "%s %zu: a reader failed or read %zu observations\n",
                             indexed ? "indexed" : "contiguous", observations, cursor.read);
                ++failures;
                continue;
            }
            std::printf("%-10s %12zu %10.3f %10.3f %7.2f %10.1f %10.1f %7.2f\n",
                        indexed ? "indexed" : "contiguous", observations, raw.seconds, cursor.seconds,
                        cursor.seconds / raw.seconds, raw.peakKiB / 1024.0, cursor.peakKiB / 1024.0,
                        static_cast<double>(cursor.peakKiB) / static_cast<double>(raw.peakKiB));
            std::fflush(stdout);
        }
    }
    return failures == 0 ? 0 : 1;
}
