// Raster layers over a 20 MB and a >= 2 GB NetCDF file: the cost of opening the workspace and making the
// raster dataset (which must not grow with the file), and the cost of reading one time slice through the
// dataset against reading the same slice with nc_get_vara_float directly.
//
//   netcdf_bench [folder]      the files are written there once (default /tmp/ncgp-bench) and reused

#include <netcdf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/GridFile.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/DatasetCreator.h"
#include "platform/gp/DatasetNames.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/INetCDFWorkspace.h"
#include "platform/netcdf/INetCDFWorkspaceFactory.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

namespace {
constexpr size_t kLat = 720, kLon = 1440;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

ComPtr<IRasterDatasetA> MakeLayer(const std::string& path, long timeIndex) {
    ComPtr<INetCDFWorkspaceFactory> factory;
    AfCreateInstance(CLSID_NetCDFWorkspaceFactory, factory.Put());
    ComPtr<IUnknown> object;
    factory->Open(BString::FromUtf8(path), 0, object.Put());
    auto workspace = ComPtr<IDataset>::QueryFrom(object);
    ComPtr<IName> name;
    workspace->GetNameObject(name.Put());
    ComPtr<ILayerDefinition> definition;
    AfCreateInstance(CLSID_NetCDFRasterLayerDefinition, definition.Put());
    definition->SetDataSource(name.Get());
    auto settings = ComPtr<INetCDFRasterSettings>::QueryFrom(definition);
    settings->SetVariable(BString(u"temp = 0"));
    settings->SetXDimension(BString(u"lon"));
    settings->SetYDimension(BString(u"lat"));
    ComPtr<IDimensionValueSetter>::QueryFrom(definition)
        ->SetIndex(BString(u"time"), static_cast<LONG>(timeIndex));
    ComPtr<IDataset> dataset;
    if (FAILED(ComPtr<IDatasetCreator>::QueryFrom(object)->CreateDataset(BString(u"bench"), definition.Get(),
                                                                         dataset.Put()))) {
        std::fprintf(stderr, "cannot make the raster layer over %s\n", path.c_str());
        std::exit(1);
    }
    return ComPtr<IRasterDatasetA>::QueryFrom(dataset);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double MakeLayerSeconds(const std::string& path) {
    std::vector<double> runs;
    for (int i = 0; i < 25; ++i) {
        const auto start = Clock::now();
        auto raster = MakeLayer(path, 1);
        runs.push_back(Seconds(start));
    }
    return Median(runs);
}

// What a user would run to look at the file's header: ncdump -h, as a whole process.
double NcdumpHeaderSeconds(const std::string& path) {
    std::vector<double> runs;
    const std::string command = "ncdump -h '" + path + "' > /dev/null";
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        if (std::system(command.c_str()) != 0) return -1;
        runs.push_back(Seconds(start));
    }
    return Median(runs);
}

void CompareSliceReads(const std::string& path, size_t times) {
    std::vector<float> pixels(kLat * kLon);
    std::vector<double> ours, direct;
    int ncid = -1, varid = -1;
    bench::CheckNetCDF(nc_open(path.c_str(), NC_NOWRITE, &ncid), "open");
    bench::CheckNetCDF(nc_inq_varid(ncid, "temp", &varid), "temp");
    // Each slice is read once untimed first, so that both reads find it in the page cache, and the two
    // readers take turns going first.
    for (size_t round = 0; round < 25; ++round) {
        const size_t t = (round * 37) % times;
        auto raster = MakeLayer(path, static_cast<long>(t));
        const size_t s[3] = {t, 0, 0}, c[3] = {1, kLat, kLon};
        bench::CheckNetCDF(nc_get_vara_float(ncid, varid, s, c, pixels.data()), "warm-up read");
        const auto throughDataset = [&] {
            const auto start = Clock::now();
            if (FAILED(raster->ReadBlock(0, 0, 0, kLon, kLat, RasterPixelFloat32, pixels.data(),
                                         static_cast<ULONG>(pixels.size() * sizeof(float)))))
                std::exit(1);
            ours.push_back(Seconds(start));
        };
        const auto throughLibrary = [&] {
            const auto start = Clock::now();
            bench::CheckNetCDF(nc_get_vara_float(ncid, varid, s, c, pixels.data()), "direct read");
            direct.push_back(Seconds(start));
        };
        if (round % 2 == 0) {
            throughDataset();
            throughLibrary();
        } else {
            throughLibrary();
            throughDataset();
        }
    }
    nc_close(ncid);
    const double a = Median(ours), b = Median(direct);
    std::printf("  one %zux%zu slice: dataset %.2f ms, nc_get_vara_float %.2f ms, ratio %.2f\n", kLat, kLon,
                a * 1e3, b * 1e3, a / b);
}
}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/tmp/ncgp-bench";
    std::filesystem::create_directories(folder);
    const std::string small = folder + "/grid_20mb.nc", large = folder + "/grid_2gb.nc";
    const size_t smallTimes = 5, largeTimes = 520;  // 4.1 MB per step: 20.7 MB and 2.16 GB
    bench::WriteGrid(small, smallTimes, kLat, kLon);
    bench::WriteGrid(large, largeTimes, kLat, kLon);
    const std::string northFirst = folder + "/grid_20mb_north_first.nc";  // rows need no reordering
    bench::WriteGrid(northFirst, smallTimes, kLat, kLon, true);
    for (const auto& [path, times] :
         {std::pair{small, smallTimes}, std::pair{large, largeTimes}, std::pair{northFirst, smallTimes}}) {
        std::printf("%s (%.1f MB)\n", path.c_str(),
                    static_cast<double>(std::filesystem::file_size(path)) / 1e6);
        std::printf("  open workspace + make raster dataset: %.3f ms (median of 25); ncdump -h: %.1f ms\n",
                    MakeLayerSeconds(path) * 1e3, NcdumpHeaderSeconds(path) * 1e3);
        CompareSliceReads(path, times);
    }
    return 0;
}
