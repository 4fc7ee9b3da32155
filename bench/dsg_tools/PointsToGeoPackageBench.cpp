// Writes a CF point file of N points (longitude, latitude, time and five variables) and turns it into a
// GeoPackage twice in the same run: with "ncgp run NetCDFPointsToFeatureClass" and with
// "ogr2ogr -f GPKG" through GDAL's netCDF vector driver. Prints each one's median wall time, the ratio and
// each one's peak memory (the largest resident size of its process).
//
//   points_to_gpkg_bench [scratch folder (default $TMPDIR or /tmp)] [points (default 10000000)] [runs
//   (default 3)]
//
// The tools take turns, and each output is removed before the next run.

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

// Works only while the file is in define mode, so every call comes before nc_enddef. The
// variable's name doubles as the error text, and null units leave the attribute out.
int DefineVariable(int nc, const char* name, nc_type type, int dim, const char* units) {
    int id = 0;
    Check(nc_def_var(nc, name, type, 1, &dim, &id), name);
    if (units != nullptr)
        Check(nc_put_att_text(nc, id, "units", std::char_traits<char>::length(units), units), name);
    return id;
}

// Written in slabs, so that the writer's memory stays small however many points there are.
void WriteFile(const std::string& path, size_t points) {
    int nc = 0, dim = 0;
    Check(nc_create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &nc), "create");
    Check(nc_def_dim(nc, "obs", points, &dim), "dim");
    const int lon = DefineVariable(nc, "lon", NC_DOUBLE, dim, "degrees_east");
    const int lat = DefineVariable(nc, "lat", NC_DOUBLE, dim, "degrees_north");
    const int time = DefineVariable(nc, "time", NC_DOUBLE, dim, "seconds since 2020-01-01 00:00:00");
    const int temp = DefineVariable(nc, "temp", NC_FLOAT, dim, "K");
    const int salt = DefineVariable(nc, "salt", NC_FLOAT, dim, "1e-3");
    const int wind = DefineVariable(nc, "wind", NC_DOUBLE, dim, "m s-1");
    const int quality = DefineVariable(nc, "quality", NC_SHORT, dim, nullptr);
    const int platform = DefineVariable(nc, "platform", NC_INT, dim, nullptr);
    // The attribute length below is sizeof less one, 12 characters, so the terminating null stays
    // out of the file.
    const char coordinates[] = "time lat lon";
    // Ties the five data variables to their time and position; the coordinate variables themselves
    // do not carry the attribute.
    for (int v : {temp, salt, wind, quality, platform})
        Check(nc_put_att_text(nc, v, "coordinates", sizeof coordinates - 1, coordinates), "coordinates");
    Check(nc_put_att_text(nc, NC_GLOBAL, "featureType", 5, "point"), "featureType");
    // CF-1.6: GDAL's driver looks for the geometry containers of CF-1.8 in a file that names CF-1.8.
    Check(nc_put_att_text(nc, NC_GLOBAL, "Conventions", 6, "CF-1.6"), "Conventions");
    // The classic formats accept data only after define mode has ended.
    Check(nc_enddef(nc), "enddef");
    // A slab is 1,048,576 points. The eight buffers take 46 bytes a point together, so about 46
    // MiB, and are reused for each slab.
    constexpr size_t kSlab = 1 << 20;
    std::vector<double> x(kSlab), y(kSlab), t(kSlab), p(kSlab);
    std::vector<float> a(kSlab), b(kSlab);
    std::vector<short> q(kSlab);
    std::vector<int> id(kSlab);
    // The last slab may be shorter: 10,000,000 points make nine full slabs and one of 562,816.
    for (size_t start = 0; start < points; start += kSlab) {
        const size_t n = std::min(kSlab, points - start);
        for (size_t i = 0; i < n; ++i) {
            // The values depend on the index in the whole file, not in the slab, so the patterns
            // run on across slab boundaries.
            const size_t k = start + i;
            // Points fill rows of 36,000 from west to east, 0.01 degree apart, and each row lies
            // 0.01 degree north of the last. Point 72,001 is in row 2, at longitude -179.99 and
            // latitude -79.98. Positions repeat only after 16,000 rows, or 576 million points.
            x[i] = -180.0 + static_cast<double>(k % 36000) / 100.0;
            y[i] = -80.0 + static_cast<double>(k / 36000 % 16000) / 100.0;
            t[i] = static_cast<double>(k);
            a[i] = 270.0f + static_cast<float>(k % 300) / 10.0f;
            b[i] = 30.0f + static_cast<float>(k % 70) / 10.0f;
            p[i] = static_cast<double>(k % 600) / 20.0;
            q[i] = static_cast<short>(k % 5);
            // A thousand consecutive points share one number: points 0 to 999 get 0, point 1000
            // gets 1.
            id[i] = static_cast<int>(k / 1000);
        }
        const size_t s[1] = {start}, c[1] = {n};
        Check(nc_put_vara_double(nc, lon, s, c, x.data()), "lon");
        Check(nc_put_vara_double(nc, lat, s, c, y.data()), "lat");
        Check(nc_put_vara_double(nc, time, s, c, t.data()), "time");
        Check(nc_put_vara_float(nc, temp, s, c, a.data()), "temp");
        Check(nc_put_vara_float(nc, salt, s, c, b.data()), "salt");
        Check(nc_put_vara_double(nc, wind, s, c, p.data()), "wind");
        Check(nc_put_vara_short(nc, quality, s, c, q.data()), "quality");
        Check(nc_put_vara_int(nc, platform, s, c, id.data()), "platform");
    }
    Check(nc_close(nc), "close");
}

// A status of -1 means that the program did not exit normally, for instance because a signal ended
// it.
struct Run {
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;
};

// Runs a program with its output thrown away; its own wall time and peak resident size.
Run Measure(const std::vector<std::string>& argv, const fs::path& scratch) {
    // The child inherits a copy of the stdio buffer, and its freopen would flush that copy,
    // printing earlier lines twice when the output is buffered.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Set in the child only, so the benchmark's own environment stays as it was; main removes
        // this file at the end.
        setenv("NCGP_REGISTRY", (scratch / "bench-registry.json").c_str(), 1);
        // Both streams are discarded, so a failing tool shows only through its exit code. 126
        // means the redirection failed and 127 that the program could not be started; _exit skips
        // the exit handlers and buffers copied from the parent.
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // Looks on PATH when the name has no slash, as with ogr2ogr.
        execvp(args[0], args.data());
        _exit(127);
    }
    int raw = 0;
    rusage usage{};
    // wait4 reports the usage of this one child; getrusage for children would give the largest
    // peak of all those waited for so far, mixing the two tools.
    wait4(pid, &raw, 0, &usage);
    Run run;
    // The time runs from before the fork until the child has been reaped, so process start and
    // exit are included.
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKiB = usage.ru_maxrss;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Sorts its own copy, so the caller's order is kept. The list must not be empty; for an even count
// the upper of the two middle values is taken, the third smallest of four.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path scratch = fs::path(argc > 1 ? argv[1] : (tmp ? tmp : "/tmp")) / "ncgp-points-bench";
    const size_t points = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10000000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    fs::create_directories(scratch);
    const fs::path input = scratch / "points.nc";
    std::printf("writing %zu points with 5 variables to %s\n", points, input.c_str());
    WriteFile(input.string(), points);
    std::printf("input: %.1f MB (classic 64-bit offset)\n", static_cast<double>(fs::file_size(input)) / 1e6);

    const fs::path ours = scratch / "ncgp.gpkg";
    const fs::path theirs = scratch / "ogr2ogr.gpkg";
    std::vector<double> ncgpTimes, ogrTimes;
    long ncgpPeak = 0, ogrPeak = 0;
    for (int i = 0; i < runs; ++i) {
        // Removing a file that does not exist is no error, so the first run needs no special case.
        fs::remove(ours);
        fs::remove(theirs);
        const Run a = Measure({NCGP_EXECUTABLE, "run", "NetCDFPointsToFeatureClass", input.string(),
                               ours.string(), "points", "instance_variables=temp;salt;wind;quality;platform"},
                              scratch);
        // ogr2ogr takes the output before the input, the reverse of the ncgp command.
        const Run b = Measure({"ogr2ogr", "-f", "GPKG", theirs.string(), input.string()}, scratch);
        // Times are recorded only when both tools succeed, so the medians always compare complete
        // pairs. A failure ends the benchmark and leaves the scratch files in place.
        if (a.status != 0 || b.status != 0) {
            std::fprintf(stderr, "a run failed: ncgp %d, ogr2ogr %d\n", a.status, b.status);
            return 1;
        }
        ncgpTimes.push_back(a.seconds);
        ogrTimes.push_back(b.seconds);
        // Peaks keep the largest run, while times are reduced to their median after the loop.
        ncgpPeak = std::max(ncgpPeak, a.peakKiB);
        ogrPeak = std::max(ogrPeak, b.peakKiB);
        std::printf("run %d: ncgp %.2f s, ogr2ogr %.2f s\n", i + 1, a.seconds, b.seconds);
    }
    const double ncgp = Median(ncgpTimes), ogr = Median(ogrTimes);
    std::printf("ncgp NetCDFPointsToFeatureClass -> GPKG: %.2f s, peak %.1f MB\n", ncgp, ncgpPeak / 1024.0);
    std::printf("ogr2ogr -f GPKG:                       %.2f s, peak %.1f MB\n", ogr, ogrPeak / 1024.0);
    // Above 1 means ncgp was faster: 12 s against 4 s prints 3.00x.
    std::printf("ogr2ogr / ncgp: %.2fx\n", ogr / ncgp);
    // Only the files are removed; the scratch folder itself stays.
    fs::remove(ours);
    fs::remove(theirs);
    fs::remove(input);
    fs::remove(scratch / "bench-registry.json");
    return 0;
}
