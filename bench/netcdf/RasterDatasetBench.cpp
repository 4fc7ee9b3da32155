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

void Check(int status, const char* what) {
    if (status != NC_NOERR) {
        std::fprintf(stderr, "%s: %s\n", what, nc_strerror(status));
        std::exit(1);
    }
}

// float temp(time, lat, lon) with lat running south to north, so that reads through the dataset also flip
// rows.
void WriteGrid(const std::string& path, size_t times, bool northFirst = false) {
    if (std::filesystem::exists(path) &&
        std::filesystem::file_size(path) >= times * kLat * kLon * sizeof(float))
        return;
    std::printf("writing %s (%zu time steps)...\n", path.c_str(), times);
    int ncid = -1, dims[3], lat = -1, lon = -1, time = -1, temp = -1;
    Check(nc_create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &ncid), "create");
    Check(nc_def_dim(ncid, "time", NC_UNLIMITED, &dims[0]), "time");
    Check(nc_def_dim(ncid, "lat", kLat, &dims[1]), "lat");
    Check(nc_def_dim(ncid, "lon", kLon, &dims[2]), "lon");
    Check(nc_def_var(ncid, "time", NC_DOUBLE, 1, &dims[0], &time), "time var");
    Check(nc_def_var(ncid, "lat", NC_DOUBLE, 1, &dims[1], &lat), "lat var");
    Check(nc_def_var(ncid, "lon", NC_DOUBLE, 1, &dims[2], &lon), "lon var");
    Check(nc_def_var(ncid, "temp", NC_FLOAT, 3, dims, &temp), "temp var");
    Check(nc_put_att_text(ncid, time, "units", 20, "days since 2000-01-01"), "units");
    Check(nc_put_att_text(ncid, lat, "units", 13, "degrees_north"), "units");
    Check(nc_put_att_text(ncid, lon, "units", 12, "degrees_east"), "units");
    Check(nc_enddef(ncid), "enddef");
    std::vector<double> axis(kLon);
    for (size_t i = 0; i < kLat; ++i)
        axis[i] = (northFirst ? 89.875 : -89.875) + (northFirst ? -0.25 : 0.25) * static_cast<double>(i);
    Check(nc_put_var_double(ncid, lat, axis.data()), "lat values");
    for (size_t i = 0; i < kLon; ++i) axis[i] = -179.875 + 0.25 * static_cast<double>(i);
    Check(nc_put_var_double(ncid, lon, axis.data()), "lon values");
    std::vector<float> slice(kLat * kLon);
    for (size_t t = 0; t < times; ++t) {
        for (size_t i = 0; i < slice.size(); ++i)
            slice[i] = static_cast<float>(t) + static_cast<float>(i % 1000) / 1000.f;
        const size_t start[3] = {t, 0, 0}, count[3] = {1, kLat, kLon};
        const double day = static_cast<double>(t);
        Check(nc_put_vara_double(ncid, time, start, count, &day), "time value");
        Check(nc_put_vara_float(ncid, temp, start, count, slice.data()), "slice");
    }
    Check(nc_close(ncid), "close");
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
    Check(nc_open(path.c_str(), NC_NOWRITE, &ncid), "open");
    Check(nc_inq_varid(ncid, "temp", &varid), "temp");
    // Each slice is read once untimed first, so that both reads find it in the page cache, and the two
    // readers take turns going first.
    for (size_t round = 0; round < 25; ++round) {
        const size_t t = (round * 37) % times;
        auto raster = MakeLayer(path, static_cast<long>(t));
        const size_t s[3] = {t, 0, 0}, c[3] = {1, kLat, kLon};
        Check(nc_get_vara_float(ncid, varid, s, c, pixels.data()), "warm-up read");
        const auto throughDataset = [&] {
            const auto start = Clock::now();
            if (FAILED(raster->ReadBlock(0, 0, 0, kLon, kLat, RasterPixelFloat32, pixels.data(),
                                         static_cast<ULONG>(pixels.size() * sizeof(float)))))
                std::exit(1);
            ours.push_back(Seconds(start));
        };
        const auto throughLibrary = [&] {
            const auto start = Clock::now();
            Check(nc_get_vara_float(ncid, varid, s, c, pixels.data()), "direct read");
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
    WriteGrid(small, smallTimes);
    WriteGrid(large, largeTimes);
    const std::string northFirst = folder + "/grid_20mb_north_first.nc";  // rows need no reordering
    WriteGrid(northFirst, smallTimes, true);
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
