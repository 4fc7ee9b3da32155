// Describes a file of 10,000 variables and 100,000 attributes (table messages and the CDL-like file, as one
// run of "DescribeNetCDFFile" with a ".cdl" output does) and times it against `ncdump -h` of the same file.
//
//   describe_bench [--netcdf4] [--runs N] [--keep FOLDER]
//
// The file is made with NetCDF-C in a scratch folder first. Each side runs N times (3 by default); the best
// time of each is compared.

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
#include <string>
#include <vector>

#include "module/describe/NetCDFFileDescription.h"
#include "platform/runtime/UTF8Util.h"

extern char** environ;

namespace {
constexpr int kVariables = 10000;
constexpr int kAttributesPerVariable = 10;  // 100,000 attributes in all
constexpr int kDimensions = 10;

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

void MakeFile(const std::string& path, bool netcdf4) {
    int nc = 0;
    Check(nc_create(path.c_str(), NC_CLOBBER | (netcdf4 ? NC_NETCDF4 : NC_64BIT_OFFSET), &nc), "create");
    Check(nc_set_fill(nc, NC_NOFILL, nullptr), "set_fill");
    int dims[kDimensions];
    for (int d = 0; d < kDimensions; ++d) {
        const std::string name = "dim" + std::to_string(d);
        Check(nc_def_dim(nc, name.c_str(), d == 0 ? NC_UNLIMITED : 10 + d, &dims[d]), "def_dim");
    }
    for (int v = 0; v < kVariables; ++v) {
        const std::string name = "var" + std::to_string(v);
        const int used[2] = {dims[0], dims[1 + v % (kDimensions - 1)]};
        int var = 0;
        Check(nc_def_var(nc, name.c_str(), v % 2 ? NC_FLOAT : NC_DOUBLE, 2, used, &var), "def_var");
        PutAttributes(nc, var, v);
    }
    const char title[] = "Benchmark file";
    Check(nc_put_att_text(nc, NC_GLOBAL, "title", sizeof title - 1, title), "title");
    Check(nc_close(nc), "close");
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

template <class Work>
double BestOf(int runs, Work work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
    }
    return best;
}

void Describe(const std::string& input, const std::string& output) {
    NetCDFFileDescription description(UTF8Util::ToUtf16(input));
    if (!description.IsOpen()) {
        std::fprintf(stderr, "describe_bench: %s\n", UTF8Util::ToUtf8(description.OpenError()).c_str());
        std::exit(1);
    }
    std::size_t messageBytes = 0;
    description.WriteMessages([&](const std::u16string& text) { messageBytes += text.size(); });
    description.WriteCdlFile(UTF8Util::ToUtf16(output));
    if (messageBytes == 0) std::exit(1);
}

void NcdumpHeader(const std::string& input) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(NCDUMP_EXECUTABLE), const_cast<char*>("-h"),
                    const_cast<char*>(input.c_str()), nullptr};
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, NCDUMP_EXECUTABLE, &actions, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "describe_bench: ncdump -h failed\n");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
}
}  // namespace

int main(int argc, char** argv) {
    bool netcdf4 = false;
    int runs = 3;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--netcdf4") {
            netcdf4 = true;
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else {
            std::fprintf(stderr, "usage: describe_bench [--netcdf4] [--runs N] [--keep FOLDER]\n");
            return 2;
        }
    }
    const std::filesystem::path folder =
        keep.empty() ? std::filesystem::temp_directory_path() / ("describe-bench-" + std::to_string(getpid()))
                     : std::filesystem::path(keep);
    std::filesystem::create_directories(folder);
    const std::string input = (folder / (netcdf4 ? "wide.nc4" : "wide.nc")).string();
    const std::string output = (folder / "wide.cdl").string();

    const double made = BestOf(1, [&] { MakeFile(input, netcdf4); });
    std::printf("file: %s (%s), %d variables, %d attributes, made in %.2f s\n", input.c_str(),
                netcdf4 ? "NetCDF-4" : "64-bit offset", kVariables, kVariables * kAttributesPerVariable + 1,
                made);
    const double ncdump = BestOf(runs, [&] { NcdumpHeader(input); });
    const double describe = BestOf(runs, [&] { Describe(input, output); });
    std::printf("ncdump -h:          %.3f s\n", ncdump);
    std::printf("describe (messages + CDL-like file): %.3f s\n", describe);
    std::printf("ratio describe / ncdump -h: %.2f\n", describe / ncdump);
    if (keep.empty()) std::filesystem::remove_all(folder);
    return 0;
}
