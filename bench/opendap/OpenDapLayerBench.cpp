// "MakeOPeNDAPRasterLayer" over a 1 GB variable (float temp(time, lat, lon), 260 steps of 720 x 1440) served
// by the DAP2 test server on loopback, against ncks -d over the same URL (NCO reads DAP through NetCDF-C), in
// the same run: the wall time and the bytes the server sent for one time step. The layer is made with
// "ncgp run" and its statistics read with "ncgp show", so that the slice is really fetched; ncks writes the
// same slice to a file. Each is run kRuns times, the median shown.
//
//   opendap_bench [folder]      the file is written there once (default /tmp/ncgp-bench) and reused

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/GridFile.h"
#include "tests/opendap/DapServer.h"

namespace {
constexpr std::size_t kTimes = 260, kLat = 720, kLon = 1440;
constexpr std::size_t kStep = 100;
constexpr int kRuns = 5;

struct Measure {
    double seconds = 0;
    long long bytes = 0;
    int requests = 0;
};

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

bool Run(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the commands once, timed, with the server's count of what it sent for them.
Measure Once(const opendap_test::DapServer& server, const std::vector<std::string>& commands) {
    server.ForgetRequests();
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& command : commands)
        if (!Run(command)) {
            std::fprintf(stderr, "failed: %s\n", command.c_str());
            std::exit(1);
        }
    Measure m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& r : server.Requests()) {
        m.bytes += r.bytes;
        ++m.requests;
    }
    return m;
}

Measure Median(const opendap_test::DapServer& server, const std::vector<std::string>& commands) {
    std::vector<Measure> runs;
    for (int i = 0; i < kRuns; ++i) runs.push_back(Once(server, commands));
    std::sort(runs.begin(), runs.end(),
              [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2];
}

void Report(const char* what, const Measure& m) {
    std::printf("%-46s %8.3f s %12lld bytes in %d requests\n", what, m.seconds, m.bytes, m.requests);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/tmp/ncgp-bench";
    std::filesystem::create_directories(folder + "/opendap");
    const std::string data = folder + "/opendap/grid_1gb.nc";
    bench::WriteGrid(data, kTimes, kLat, kLon);
    opendap_test::DapServer server(folder + "/opendap");
    if (!server.Running()) {
        std::fprintf(stderr, "the DAP2 test server did not start\n");
        return 1;
    }
    const std::string url = server.Url("grid_1gb.nc");
    const std::string scratch = folder + "/opendap-run";
    std::filesystem::create_directories(scratch);
    const std::string ncgp =
        "NCGP_REGISTRY=" + Quoted(scratch + "/registry.json") + " " + Quoted(NCGP_EXECUTABLE);
    const std::string map = Quoted(scratch + "/map.json");
    const std::string step = std::to_string(kStep);
    const std::vector<std::string> layer = {
        ncgp + " --map " + map + " --overwrite run MakeOPeNDAPRasterLayer " + Quoted(url) +
            " temp lon lat 'dimension_values=time " + step + " " + step + "' value_selection_method=BY_INDEX",
        ncgp + " --map " + map + " show temp_Layer"};
    const std::vector<std::string> ncks = {"ncks -O -d time," + step + " -v temp " + Quoted(url) + " " +
                                           Quoted(scratch + "/ncks.nc")};
    const std::string gdalSource = Quoted("NETCDF:\"" + url + "\":temp");
    const std::vector<std::string> gdal = {
        "gdalinfo " + gdalSource, "gdal_translate -q -b " + std::to_string(kStep + 1) + " " + gdalSource +
                                      " " + Quoted(scratch + "/band.tif")};
    const long long slice = static_cast<long long>(kLat * kLon * sizeof(float));
    const long long whole = slice * static_cast<long long>(kTimes);
    std::printf("variable %lld bytes, one time step %lld bytes; median of %d runs\n", whole, slice, kRuns);
    Report("ncgp run MakeOPeNDAPRasterLayer + ncgp show", Median(server, layer));
    Report("ncks -d time,N -v temp URL out.nc", Median(server, ncks));
    Report("gdalinfo + gdal_translate -b N NETCDF:URL:temp", Median(server, gdal));
    std::filesystem::remove_all(scratch);
    return 0;
}
