// Start-up of the host: `ncgp list`, `ncgp help MakeNetCDFRasterLayer`, `ncgp run MakeNetCDFRasterLayer` of
// the small file into a new map document and `ncgp register` (on a new, empty scratch registry), each paired
// with `ncdump -h` of a small file: the two commands of a pair run one after the other, the pairs N times (21
// by default); the medians and the median of the per-pair ratios are shown.
//
//   host_bench [--runs N] [--ncgp PATH]

#include <fcntl.h>
#include <netcdf.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

void Check(int status, const char* what) {
    if (status == NC_NOERR) return;
    std::fprintf(stderr, "host_bench: %s: %s\n", what, nc_strerror(status));
    std::exit(1);
}

// float sst(time, lat, lon) with its coordinates on a 10 x 20 grid, three time steps.
void WriteSmallFile(const std::string& path) {
    int nc = 0;
    Check(nc_create(path.c_str(), NC_CLOBBER, &nc), "create");
    int dims[3];
    Check(nc_def_dim(nc, "time", NC_UNLIMITED, &dims[0]), "def_dim time");
    Check(nc_def_dim(nc, "lat", 10, &dims[1]), "def_dim lat");
    Check(nc_def_dim(nc, "lon", 20, &dims[2]), "def_dim lon");
    const char* names[3] = {"time", "lat", "lon"};
    const char* units[3] = {"days since 2000-01-01", "degrees_north", "degrees_east"};
    for (int d = 0; d < 3; ++d) {
        int var = 0;
        Check(nc_def_var(nc, names[d], NC_DOUBLE, 1, &dims[d], &var), "def_var coordinate");
        Check(nc_put_att_text(nc, var, "units", std::char_traits<char>::length(units[d]), units[d]), "units");
    }
    int sst = 0;
    Check(nc_def_var(nc, "sst", NC_FLOAT, 3, dims, &sst), "def_var sst");
    Check(nc_put_att_text(nc, sst, "units", 1, "K"), "units");
    Check(nc_enddef(nc), "enddef");
    // Coordinates with values, so that the raster layer tool accepts lon and lat as its x and y.
    const std::size_t lengths[3] = {3, 10, 20};
    for (int d = 0; d < 3; ++d) {
        std::vector<double> values(lengths[d]);
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
        const std::size_t start = 0;
        Check(nc_put_vara_double(nc, d, &start, &lengths[d], values.data()), "put coordinate");
    }
    const std::vector<float> cells(3 * 10 * 20, 280.f);
    const std::size_t origin[3] = {0, 0, 0};
    Check(nc_put_vara_float(nc, sst, origin, lengths, cells.data()), "put sst");
    Check(nc_close(nc), "close");
}

// Runs the command with its output to /dev/null; seconds from the start to its end. A failing command stops
// the benchmark.
double Run(const std::vector<std::string>& command, const std::vector<std::string>& extraEnvironment) {
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp(extraEnvironment.size());
    std::transform(extraEnvironment.begin(), extraEnvironment.end(), envp.begin(),
                   [](const std::string& s) { return const_cast<char*>(s.c_str()); });
    for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    const bool ok = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0 &&
                    waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!ok) {
        std::fprintf(stderr, "host_bench: %s failed\n", command[0].c_str());
        std::exit(1);
    }
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Case {
    std::string label;
    std::vector<std::string> arguments;
    bool freshRegistry = false;  // the scratch registry is removed before each run
    std::string scratch;         // a file the run makes, removed before each run
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 21;
    std::string ncgp = NCGP_EXECUTABLE;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--ncgp" && i + 1 < argc) {
            ncgp = argv[++i];
        } else {
            std::fprintf(stderr, "usage: host_bench [--runs N] [--ncgp PATH]\n");
            return 2;
        }
    }
    const fs::path folder = fs::temp_directory_path() / ("host-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string small = (folder / "small.nc").string();
    WriteSmallFile(small);
    const fs::path registry = folder / "registry.json";
    const std::vector<std::string> environment = {"NCGP_REGISTRY=" + registry.string()};
    const std::vector<std::string> ncdump = {NCDUMP_EXECUTABLE, "-h", small};
    const std::string map = (folder / "map.json").string();
    Run({ncgp, "register"}, environment);  // list and help then find the module registered

    const std::vector<Case> cases = {
        {"ncgp list", {ncgp, "list"}, false, {}},
        {"ncgp help MakeNetCDFRasterLayer", {ncgp, "help", "MakeNetCDFRasterLayer"}, false, {}},
        {"ncgp run MakeNetCDFRasterLayer",
         {ncgp, "--map", map, "run", "MakeNetCDFRasterLayer", small, "sst", "lon", "lat", "sst_layer"},
         false,
         map},
        {"ncgp register (new registry)", {ncgp, "register"}, true, {}}};
    std::printf("%d pairs each; ncdump -h of %s\n", runs, small.c_str());
    std::printf("%-34s %12s %12s %14s\n", "command", "median ms", "ncdump ms", "median ratio");
    for (const Case& c : cases) {
        std::vector<double> host, reference, ratios;
        for (int i = 0; i < runs; ++i) {
            if (c.freshRegistry) fs::remove(registry);
            if (!c.scratch.empty()) fs::remove(c.scratch);
            host.push_back(Run(c.arguments, environment));
            reference.push_back(Run(ncdump, {}));
            ratios.push_back(host.back() / reference.back());
        }
        std::printf("%-34s %12.2f %12.2f %14.2f\n", c.label.c_str(), 1000 * Median(host),
                    1000 * Median(reference), Median(ratios));
    }
    fs::remove_all(folder);
    return 0;
}
