// Times `ncgp run RasterToNetCDF in.tif out.nc compression_level=1` against
// `gdal_translate -of netCDF -co FORMAT=NC4 -co COMPRESS=DEFLATE -co ZLEVEL=1 in.tif out.nc` on a float32
// GeoTIFF of about 1 GB (16384 x 16384 cells, geographic) made here with GDAL, a smooth field with noise so
// that deflate has work to do.
//
//   raster_export_bench [--runs N] [--side CELLS] [--keep FOLDER]
//
// The two commands run in pairs, one after the other, N times (3 by default); the report gives the median
// time and the largest peak memory (resident set) of each, and the ratio of the medians.

#include <fcntl.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Two external commands convert one shared GeoTIFF in turn, and what each child process cost is
// compared at the end. MakeGeoTiff supplies the input when the folder has none, Run starts a
// command and returns its Timing, and a Side per command gathers these until Median reduces them.
// Outputs are deleted before each pair, so Side::Add has to read a size before the next round. A
// failed command ends the program through Fail, so no report is printed from partial results.
extern char** environ;

namespace {

// std::exit skips the folder removal at the end of main, so the files stay on disk after a
// failure.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "raster_export_bench: %s\n", what.c_str());
    std::exit(1);
}

// Made in a child process, so that GDAL's caches from making the file do not count toward the runs' peaks.
void MakeGeoTiff(const std::string& path, int side) {
    const pid_t pid = fork();
    // The child leaves through _exit on each path, so stdio buffers and exit handlers inherited
    // from the parent are not run twice.
    if (pid == 0) {
        GDALAllRegister();
        GDALDatasetH dataset =
            GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), side, side, 1, GDT_Float32, nullptr);
        if (dataset == nullptr) _exit(1);
        // North-up grid from the corner (-180, 90); the row step is negative because rows run
        // south. With side 16384 a cell is about 0.022 degrees wide and 0.011 high.
        double transform[6] = {-180, 360.0 / side, 0, 90, 0, -180.0 / side};
        GDALSetGeoTransform(dataset, transform);
        OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
        OSRImportFromEPSG(srs, 4326);
        GDALSetSpatialRef(dataset, srs);
        OSRDestroySpatialReference(srs);
        GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
        // The values written stay between about -20 and 22.55, so no cell matches the no-data
        // value.
        GDALSetRasterNoDataValue(band, -9999);
        std::vector<float> row(static_cast<std::size_t>(side));
        unsigned state = 12345;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Unsigned arithmetic wraps, and the seed is fixed, so the same side gives the
                // same cells. Bits 16 to 23 give 0 to 255, which adds noise of 0 to 2.55.
                state = state * 1103515245u + 12345u;
                row[static_cast<std::size_t>(x)] = static_cast<float>(
                    20 * std::sin(x * 0.001) * std::cos(y * 0.0013) + ((state >> 16) & 0xFF) * 0.01);
            }
            if (GDALRasterIO(band, GF_Write, 0, y, side, 1, row.data(), side, 1, GDT_Float32, 0, 0) !=
                CE_None)
                _exit(1);
        }
        // Closing writes out blocks still in GDAL's cache, so it must come before _exit, which
        // would drop them.
        GDALClose(dataset);
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(path + " could not be made");
}

struct Timing {
    double seconds = 0;
    long peakKilobytes = 0;
};

// The command's first element must be a path to the executable, since posix_spawn does not search
// PATH. The time covers start to exit, with the output discarded.
Timing Run(const std::vector<std::string>& command) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this child, whereas RUSAGE_CHILDREN would give the largest peak
    // of all children so far, the GeoTIFF's maker included.
    const bool ran = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     wait4(pid, &status, 0, &usage) == pid;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(command[0] + " failed");
    return {seconds, usage.ru_maxrss};
}

// Takes a copy, so the caller's order is kept, and needs at least one value. {3, 1, 2} gives 2;
// {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Side {
    std::vector<double> seconds;
    long peakKilobytes = 0;
    std::uintmax_t bytes = 0;
    // Keeps every time and the largest peak, but only the latest output's size.
    void Add(const Timing& t, const std::string& output) {
        seconds.push_back(t.seconds);
        peakKilobytes = std::max(peakKilobytes, t.peakKilobytes);
        bytes = std::filesystem::file_size(output);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 3, side = 16384;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            // atoi gives 0 for text that is no number, so the lower bound also keeps Median from
            // getting an empty list.
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--side" && i + 1 < argc) {
            side = std::max(16, std::atoi(argv[++i]));
        } else if (arg == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else {
            std::fprintf(stderr, "usage: raster_export_bench [--runs N] [--side CELLS] [--keep FOLDER]\n");
            return 2;
        }
    }
    const std::filesystem::path folder =
        keep.empty()
            ? std::filesystem::temp_directory_path() / ("raster-export-bench-" + std::to_string(getpid()))
            : std::filesystem::path(keep);
    std::filesystem::create_directories(folder);
    // Set before any child starts, since Run hands the current environment to both commands.
    setenv("NCGP_REGISTRY", (folder / "registry.json").c_str(), 1);
    const std::string input = (folder / "in.tif").string();
    const std::string ours = (folder / "ncgp.nc").string(), theirs = (folder / "gdal.nc").string();
    const auto start = std::chrono::steady_clock::now();
    // With --keep, an in.tif from an earlier run is used again, and the time reported for making
    // it is then near zero.
    if (!std::filesystem::exists(input)) MakeGeoTiff(input, side);
    const double made = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Side ncgp, gdal;
    for (int i = 0; i < runs; ++i) {
        std::filesystem::remove(ours);
        std::filesystem::remove(theirs);
        ncgp.Add(Run({NCGP_EXECUTABLE, "run", "RasterToNetCDF", input, ours, "compression_level=1"}), ours);
        gdal.Add(Run({GDAL_TRANSLATE_EXECUTABLE, "-q", "-of", "netCDF", "-co", "FORMAT=NC4", "-co",
                      "COMPRESS=DEFLATE", "-co", "ZLEVEL=1", input, theirs}),
                 theirs);
    }
    const double a = Median(ncgp.seconds), b = Median(gdal.seconds);
    std::printf("%s: %d x %d float32 GeoTIFF, %.0f MB, made in %.1f s; %d pairs:\n", input.c_str(), side,
                side, std::filesystem::file_size(input) / 1e6, made, runs);
    std::printf(
        "  ncgp run RasterToNetCDF ... compression_level=1   median %.2f s  peak %ld KB  output %.0f MB\n", a,
        ncgp.peakKilobytes, ncgp.bytes / 1e6);
    std::printf(
        "  gdal_translate -of netCDF NC4 DEFLATE ZLEVEL=1   median %.2f s  peak %ld KB  output %.0f MB\n", b,
        gdal.peakKilobytes, gdal.bytes / 1e6);
    // Above 1 means ncgp was slower: medians of 3 s and 2 s give 1.50.
    std::printf("  ratio ncgp / gdal_translate: %.2f\n", a / b);
    if (keep.empty()) std::filesystem::remove_all(folder);
    return 0;
}
