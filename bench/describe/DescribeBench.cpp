// Times whole runs of `ncgp run DescribeNetCDFFile FILE out.cdl` (validation, table messages and the
// CDL-like file, the process start included) against `ncdump -h FILE`, on three files made here with
// NetCDF-C: 10,000 variables and 100,000 attributes as a 64-bit offset file and as a NetCDF-4 file, and a
// small classic file.
//
//   describe_bench [--runs N] [--keep FOLDER]
//
// The two commands run in pairs, one after the other, N times per file (5 by default); the report gives the
// median time and the largest peak memory of each, and the ratio of the medians.

#include <fcntl.h>
#include <netcdf.h>
#include <spawn.h>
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

extern char** environ;

namespace {
void Check(int status, const char* what) {
    if (status == NC_NOERR) return;
    std::fprintf(stderr, "describe_bench: %s: %s\n", what, nc_strerror(status));
    std::exit(1);
}

void PutAttributes(int nc, int var, int n) {
    const double range[2] = {-n * 0.5, n * 1.5};
    const int flags[3] = {n, n + 1, n + 2};
    const float fill = -9999.f;
    const short offset = static_cast<short>(n % 1000);
    const std::string name = "Variable number " + std::to_string(n);
    Check(nc_put_att_text(nc, var, "long_name", name.size(), name.c_str()), "long_name");
    Check(nc_put_att_text(nc, var, "units", 1, "K"), "units");
    Check(nc_put_att_text(nc, var, "standard_name", 15, "air_temperature"), "standard_name");
    Check(nc_put_att_double(nc, var, "valid_range", NC_DOUBLE, 2, range), "valid_range");
    Check(nc_put_att_float(nc, var, "missing_value", NC_FLOAT, 1, &fill), "missing_value");
    Check(nc_put_att_int(nc, var, "flag_values", NC_INT, 3, flags), "flag_values");
    Check(nc_put_att_short(nc, var, "add_offset", NC_SHORT, 1, &offset), "add_offset");
    Check(nc_put_att_text(nc, var, "comment", 28, "Made for the description test"), "comment");
    Check(nc_put_att_text(nc, var, "coordinates", 7, "lat lon"), "coordinates");
    Check(nc_put_att_double(nc, var, "scale_factor", NC_DOUBLE, 1, &range[1]), "scale_factor");
}

struct FileShape {
    const char* name;
    const char* format;
    int mode;
    int variables;
    int dimensions;
};

// Variables of two dimensions, the first unlimited, with ten attributes each, and one global attribute.
void MakeFile(const std::string& path, const FileShape& shape) {
    int nc = 0;
    Check(nc_create(path.c_str(), NC_CLOBBER | shape.mode, &nc), "create");
    Check(nc_set_fill(nc, NC_NOFILL, nullptr), "set_fill");
    std::vector<int> dims(static_cast<std::size_t>(shape.dimensions));
    for (int d = 0; d < shape.dimensions; ++d) {
        const std::string name = "dim" + std::to_string(d);
        Check(nc_def_dim(nc, name.c_str(), d == 0 ? NC_UNLIMITED : 10 + d, &dims[d]), "def_dim");
    }
    for (int v = 0; v < shape.variables; ++v) {
        const std::string name = "var" + std::to_string(v);
        const int used[2] = {dims[0], dims[1 + v % (shape.dimensions - 1)]};
        int var = 0;
        Check(nc_def_var(nc, name.c_str(), v % 2 ? NC_FLOAT : NC_DOUBLE, 2, used, &var), "def_var");
        PutAttributes(nc, var, v);
    }
    const char title[] = "Benchmark file";
    Check(nc_put_att_text(nc, NC_GLOBAL, "title", sizeof title - 1, title), "title");
    Check(nc_close(nc), "close");
}

// The file is made in a child process, so that the memory NetCDF-C and HDF5 keep from making it does not
// count toward the peak of the runs timed here: a child starts from a copy of its parent.
void MakeInChild(const std::string& path, const FileShape& shape) {
    const pid_t pid = fork();
    if (pid == 0) {
        MakeFile(path, shape);
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "describe_bench: %s could not be made\n", path.c_str());
        std::exit(1);
    }
}

struct Timing {
    double seconds = 0;
    long peakKilobytes = 0;
};

// Runs the command with its output thrown away; exits the benchmark when it fails.
Timing Run(const std::vector<std::string>& command) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    rusage usage{};
    const bool ran = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     wait4(pid, &status, 0, &usage) == pid;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "describe_bench: %s failed\n", command[0].c_str());
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Side {
    std::vector<double> seconds;
    long peakKilobytes = 0;
    void Add(const Timing& t) {
        seconds.push_back(t.seconds);
        peakKilobytes = std::max(peakKilobytes, t.peakKilobytes);
    }
};

void Compare(const std::filesystem::path& folder, const FileShape& shape, int runs) {
    const std::string input = (folder / shape.name).string();
    const std::string output = (folder / "out.cdl").string();
    const auto start = std::chrono::steady_clock::now();
    MakeInChild(input, shape);
    const double made = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Side ncgp, ncdump;
    for (int i = 0; i < runs; ++i) {
        std::filesystem::remove(output);
        ncgp.Add(Run({NCGP_EXECUTABLE, "run", "DescribeNetCDFFile", input, output}));
        ncdump.Add(Run({NCDUMP_EXECUTABLE, "-h", input}));
    }
    const double a = Median(ncgp.seconds), b = Median(ncdump.seconds);
    std::printf("%s (%s, %d variables, %d attributes, made in %.2f s), %d pairs:\n", shape.name, shape.format,
                shape.variables, shape.variables * 10 + 1, made, runs);
    std::printf("  ncgp run DescribeNetCDFFile FILE out.cdl  median %.3f s  peak %ld KB\n", a,
                ncgp.peakKilobytes);
    std::printf("  ncdump -h FILE                           median %.3f s  peak %ld KB\n", b,
                ncdump.peakKilobytes);
    std::printf("  ratio ncgp / ncdump -h: %.2f\n", a / b);
}
}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else {
            std::fprintf(stderr, "usage: describe_bench [--runs N] [--keep FOLDER]\n");
            return 2;
        }
    }
    const std::filesystem::path folder =
        keep.empty() ? std::filesystem::temp_directory_path() / ("describe-bench-" + std::to_string(getpid()))
                     : std::filesystem::path(keep);
    std::filesystem::create_directories(folder);
    // The host's registry in the scratch folder, never the user's own.
    setenv("NCGP_REGISTRY", (folder / "registry.json").c_str(), 1);
    const FileShape shapes[] = {
        {"wide.nc", "64-bit offset", NC_64BIT_OFFSET, 10000, 10},
        {"wide.nc4", "NetCDF-4", NC_NETCDF4, 10000, 10},
        {"small.nc", "classic", 0, 4, 3},
    };
    for (const FileShape& shape : shapes) Compare(folder, shape, runs);
    if (keep.empty()) std::filesystem::remove_all(folder);
    return 0;
}
