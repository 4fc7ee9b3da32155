// Writes two CF files of N observations with five variables each and turns them into GeoPackages:
//   - a contiguous ragged time series of N / 1000 stations, with "ncgp run NetCDFTimeSeriesToFeatureClass"
//     (station points and a join table of every observation);
//   - one trajectory of N observations, with "ncgp run NetCDFTrajectoriesToFeatureClass" (one route measured
//     by time and an event table of every observation);
// and each once more with "ogr2ogr -f GPKG" through GDAL's netCDF vector driver, in the same run. Prints
// each one's wall time and peak memory (the largest resident size of its process) for each N. Beside the
// trajectory, GDAL's own floor for the same route: route_floor_bench writes one line string with m (the
// trajectory has no z) of N vertices to a GeoPackage through OGR; with two N or more, the growth of both
// peaks per vertex between the smallest and the largest N closes the report.
//
//   series_to_gpkg_bench [scratch folder (default $TMPDIR or /tmp)] [N... (default 1000000 10000000)]
//
// GDAL's driver reads a trajectory one observation at a time (about 0.1 ms each here), so ogr2ogr runs only
// up to a million observations unless NCGP_BENCH_OGR_ALL is set.

#include <netcdf.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void Check(int status, const char* what) {
    if (status != NC_NOERR) {
        std::fprintf(stderr, "%s: %s\n", what, nc_strerror(status));
        std::exit(1);
    }
}

int Define(int nc, const char* name, nc_type type, int dim, const char* units) {
    int id = 0;
    Check(nc_def_var(nc, name, type, dim < 0 ? 0 : 1, &dim, &id), name);
    if (units != nullptr)
        Check(nc_put_att_text(nc, id, "units", std::char_traits<char>::length(units), units), name);
    return id;
}

struct ObservationVariables {
    int temp, salt, wind, quality, flag;
};

ObservationVariables DefineObservations(int nc, int obs, const char* coordinates) {
    ObservationVariables v{Define(nc, "temp", NC_FLOAT, obs, "K"), Define(nc, "salt", NC_FLOAT, obs, "1e-3"),
                           Define(nc, "wind", NC_DOUBLE, obs, "m s-1"),
                           Define(nc, "quality", NC_SHORT, obs, nullptr),
                           Define(nc, "flag", NC_INT, obs, nullptr)};
    for (int id : {v.temp, v.salt, v.wind, v.quality, v.flag})
        Check(
            nc_put_att_text(nc, id, "coordinates", std::char_traits<char>::length(coordinates), coordinates),
            "coordinates");
    return v;
}

// The observation variables (and, for a trajectory, its positions), written in slabs so that the writer's
// memory stays small.
void WriteObservations(int nc, const ObservationVariables& v, int time, int lon, int lat, size_t n) {
    constexpr size_t kSlab = 1 << 20;
    std::vector<double> t(kSlab), w(kSlab), x(kSlab), y(kSlab);
    std::vector<float> a(kSlab), b(kSlab);
    std::vector<short> q(kSlab);
    std::vector<int> f(kSlab);
    for (size_t start = 0; start < n; start += kSlab) {
        const size_t count = std::min(kSlab, n - start);
        for (size_t i = 0; i < count; ++i) {
            const size_t k = start + i;
            t[i] = static_cast<double>(k % 1000);
            a[i] = 270.0f + static_cast<float>(k % 300) / 10.0f;
            b[i] = 30.0f + static_cast<float>(k % 70) / 10.0f;
            w[i] = static_cast<double>(k % 600) / 20.0;
            q[i] = static_cast<short>(k % 5);
            f[i] = static_cast<int>(k % 7);
            x[i] = -180.0 + static_cast<double>(k) * 360.0 / static_cast<double>(n);
            y[i] = -60.0 + static_cast<double>(k % 12000) / 100.0;
        }
        const size_t s[1] = {start}, c[1] = {count};
        if (lon >= 0) {
            for (size_t i = 0; i < count; ++i) t[i] = static_cast<double>(start + i);
            Check(nc_put_vara_double(nc, lon, s, c, x.data()), "lon");
            Check(nc_put_vara_double(nc, lat, s, c, y.data()), "lat");
        }
        Check(nc_put_vara_double(nc, time, s, c, t.data()), "time");
        Check(nc_put_vara_float(nc, v.temp, s, c, a.data()), "temp");
        Check(nc_put_vara_float(nc, v.salt, s, c, b.data()), "salt");
        Check(nc_put_vara_double(nc, v.wind, s, c, w.data()), "wind");
        Check(nc_put_vara_short(nc, v.quality, s, c, q.data()), "quality");
        Check(nc_put_vara_int(nc, v.flag, s, c, f.data()), "flag");
    }
}

// Stations of 1000 observations each, stored one after the other.
void WriteTimeSeries(const std::string& path, size_t observations) {
    const size_t stations = std::max<size_t>(1, observations / 1000);
    int nc = 0, station = 0, obs = 0;
    Check(nc_create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &nc), "create");
    Check(nc_def_dim(nc, "station", stations, &station), "station");
    Check(nc_def_dim(nc, "obs", observations, &obs), "obs");
    const int lon = Define(nc, "lon", NC_DOUBLE, station, "degrees_east");
    const int lat = Define(nc, "lat", NC_DOUBLE, station, "degrees_north");
    const int id = Define(nc, "station_id", NC_INT, station, nullptr);
    Check(nc_put_att_text(nc, id, "cf_role", 13, "timeseries_id"), "cf_role");
    const int rows = Define(nc, "row_size", NC_INT, station, nullptr);
    Check(nc_put_att_text(nc, rows, "sample_dimension", 3, "obs"), "sample_dimension");
    const int time = Define(nc, "time", NC_DOUBLE, obs, "minutes since 2020-01-01 00:00:00");
    const ObservationVariables v = DefineObservations(nc, obs, "time lat lon");
    Check(nc_put_att_text(nc, NC_GLOBAL, "featureType", 10, "timeSeries"), "featureType");
    Check(nc_put_att_text(nc, NC_GLOBAL, "Conventions", 6, "CF-1.6"), "Conventions");
    Check(nc_enddef(nc), "enddef");
    std::vector<double> x(stations), y(stations);
    std::vector<int> ids(stations), sizes(stations, 1000);
    for (size_t i = 0; i < stations; ++i)
        x[i] = -180.0 + static_cast<double>(i % 360), y[i] = -60.0 + static_cast<double>(i / 360 % 120),
        ids[i] = static_cast<int>(i);
    sizes.back() = static_cast<int>(observations - 1000 * (stations - 1));
    Check(nc_put_var_double(nc, lon, x.data()), "lon");
    Check(nc_put_var_double(nc, lat, y.data()), "lat");
    Check(nc_put_var_int(nc, id, ids.data()), "station_id");
    Check(nc_put_var_int(nc, rows, sizes.data()), "row_size");
    WriteObservations(nc, v, time, -1, -1, observations);
    Check(nc_close(nc), "close");
}

void WriteTrajectory(const std::string& path, size_t observations) {
    int nc = 0, obs = 0;
    Check(nc_create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &nc), "create");
    Check(nc_def_dim(nc, "obs", observations, &obs), "obs");
    const int id = Define(nc, "trajectory", NC_INT, -1, nullptr);
    Check(nc_put_att_text(nc, id, "cf_role", 13, "trajectory_id"), "cf_role");
    const int time = Define(nc, "time", NC_DOUBLE, obs, "seconds since 2020-01-01 00:00:00");
    const int lon = Define(nc, "lon", NC_DOUBLE, obs, "degrees_east");
    const int lat = Define(nc, "lat", NC_DOUBLE, obs, "degrees_north");
    const ObservationVariables v = DefineObservations(nc, obs, "time lat lon");
    Check(nc_put_att_text(nc, NC_GLOBAL, "featureType", 10, "trajectory"), "featureType");
    Check(nc_put_att_text(nc, NC_GLOBAL, "Conventions", 6, "CF-1.6"), "Conventions");
    Check(nc_enddef(nc), "enddef");
    const int one = 1;
    Check(nc_put_var_int(nc, id, &one), "trajectory");
    WriteObservations(nc, v, time, lon, lat, observations);
    Check(nc_close(nc), "close");
}

struct Run {
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;
};

// Runs a program with its output thrown away; its own wall time and peak resident size.
Run Measure(const std::vector<std::string>& argv, const fs::path& scratch) {
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("NCGP_REGISTRY", (scratch / "bench-registry.json").c_str(), 1);
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int raw = 0;
    rusage usage{};
    wait4(pid, &raw, 0, &usage);
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKiB = usage.ru_maxrss;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

void Report(const char* what, const Run& run) {
    if (run.status != 0) {
        std::printf("  %-44s failed (exit %d)\n", what, run.status);
        return;
    }
    std::printf("  %-44s %7.2f s, peak %7.1f MB\n", what, run.seconds, run.peakKiB / 1024.0);
}

struct RoutePeaks {
    size_t n = 0;
    long oursKiB = 0, floorKiB = 0;
};

// The peaks' growth per vertex between the smallest and the largest N, where the processes' fixed sizes
// cancel out.
void ReportGrowth(std::vector<RoutePeaks> routes) {
    if (routes.size() < 2) return;
    std::sort(routes.begin(), routes.end(),
              [](const RoutePeaks& a, const RoutePeaks& b) { return a.n < b.n; });
    const RoutePeaks& low = routes.front();
    const RoutePeaks& high = routes.back();
    if (high.n == low.n) return;
    const double vertices = static_cast<double>(high.n - low.n);
    const auto perVertex = [&](long lowKiB, long highKiB) {
        return static_cast<double>(highKiB - lowKiB) * 1024.0 / vertices;
    };
    const double ours = perVertex(low.oursKiB, high.oursKiB);
    const double floor = perVertex(low.floorKiB, high.floorKiB);
    std::printf("route, %zu to %zu vertices: ncgp %.1f B per vertex, GDAL's floor %.1f B, %.1f B above it\n",
                low.n, high.n, ours, floor, ours - floor);
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path scratch = fs::path(argc > 1 ? argv[1] : (tmp ? tmp : "/tmp")) / "ncgp-series-bench";
    std::vector<size_t> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {1000000, 10000000};
    fs::create_directories(scratch);
    const fs::path series = scratch / "series.nc", track = scratch / "track.nc";
    const fs::path ours = scratch / "ncgp.gpkg", theirs = scratch / "ogr2ogr.gpkg";
    const std::string variables = "observation_variables=temp;salt;wind;quality;flag";
    int failures = 0;
    std::vector<RoutePeaks> routes;
    for (size_t n : sizes) {
        WriteTimeSeries(series.string(), n);
        WriteTrajectory(track.string(), n);
        std::printf(
            "%zu observations, 5 variables (time series %.1f MB, trajectory %.1f MB, classic 64-bit "
            "offset)\n",
            n, static_cast<double>(fs::file_size(series)) / 1e6,
            static_cast<double>(fs::file_size(track)) / 1e6);
        fs::remove(ours);
        const Run a = Measure({NCGP_EXECUTABLE, "run", "NetCDFTimeSeriesToFeatureClass", series.string(),
                               ours.string(), "stations", variables, "out_table_name=obs"},
                              scratch);
        Report("ncgp time series -> GPKG (stations + table)", a);
        const bool ogr = n <= 1000000 || std::getenv("NCGP_BENCH_OGR_ALL") != nullptr;
        fs::remove(theirs);
        if (ogr)
            Report("ogr2ogr -f GPKG of the time series",
                   Measure({"ogr2ogr", "-f", "GPKG", theirs.string(), series.string()}, scratch));
        fs::remove(ours);
        const Run b = Measure({NCGP_EXECUTABLE, "run", "NetCDFTrajectoriesToFeatureClass", track.string(),
                               ours.string(), "route", variables, "out_table_name=events"},
                              scratch);
        Report("ncgp trajectory -> GPKG (route + events)", b);
        fs::remove(theirs);
        if (ogr)
            Report("ogr2ogr -f GPKG of the trajectory",
                   Measure({"ogr2ogr", "-f", "GPKG", theirs.string(), track.string()}, scratch));
        fs::remove(theirs);
        const Run floor = Measure({ROUTE_FLOOR_EXECUTABLE, theirs.string(), std::to_string(n)}, scratch);
        Report("GDAL's floor: the same route alone -> GPKG", floor);
        routes.push_back({n, b.peakKiB, floor.peakKiB});
        failures += a.status != 0 || b.status != 0 || floor.status != 0;
    }
    ReportGrowth(routes);
    fs::remove(ours);
    fs::remove(theirs);
    fs::remove(series);
    fs::remove(track);
    fs::remove(scratch / "bench-registry.json");
    return failures == 0 ? 0 : 1;
}
