// "MakeNetCDFRasterLayer" over a 20 MB and a >= 2 GB NetCDF file (float temp(time, lat, lon)), the tool
// created through the module's entry point: the time Validate and Execute take (which must not grow with the
// file; ncdump -h on the same file is shown beside them), and one slice read through the raster dataset of
// the layer the tool made against the same slice read with nc_get_vara_float.
//
//   layer_tools_bench [folder]      the files are written there once (default /tmp/ncgp-bench) and reused

#include <netcdf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/GridFile.h"
#include "module/layer_tools/GPMakeNetCDFRasterLayer.h"
#include "module/toolkit/ToolIds.h"
#include "platform/carto/ILayer.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GpIds.h"
#include "platform/gp/IArray.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPFunction.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPParameter.h"
#include "platform/gp/IGPValue.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/gp/ITrackCancel.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object);

namespace {
constexpr size_t kLat = 720, kLon = 1440;
constexpr int kRuns = 25;

using Clock = std::chrono::steady_clock;
using Tool = GPMakeNetCDFRasterLayer;
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Require(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "%s\n", what.c_str());
        std::exit(1);
    }
}

struct Grid {
    std::string path;
    size_t times;
    size_t lat = kLat;
    size_t lon = kLon;
    // Whether one slice is read through the layer and with nc_get_vara_float.
    bool compareSlices = true;
};

ComPtr<IGPFunction> CreateTool() {
    ComPtr<IClassFactory> factory;
    ComPtr<IGPFunction> tool;
    Require(DllGetClassObject(CLSID_GPMakeNetCDFRasterLayer, IClassFactory::iid, factory.PutVoid()) == S_OK &&
                factory->CreateInstance(nullptr, IGPFunction::iid, tool.PutVoid()) == S_OK,
            "cannot create MakeNetCDFRasterLayer");
    return tool;
}

void SetText(IArray* values, LONG index, const std::u16string& text) {
    ComPtr<IUnknown> element;
    values->GetElement(index, element.Put());
    auto edit = ComPtr<IGPParameterEdit>::QueryFrom(element);
    Require(edit && SUCCEEDED(edit->PutValueFromText(text.c_str(), nullptr)), "cannot set a parameter");
}

bool HasError(IGPMessages* messages) {
    LONG count = 0;
    if (messages) messages->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPMessage> message;
        LONG level = 0;
        if (SUCCEEDED(messages->GetMessage(i, message.Put())) && message &&
            SUCCEEDED(message->GetType(&level)) && level >= 100)
            return true;
    }
    return false;
}

// The raster dataset of the layer in the tool's output parameter.
ComPtr<IRasterDatasetA> OutputRaster(IArray* values) {
    ComPtr<IUnknown> element;
    values->GetElement(Tool::kOutRasterLayer, element.Put());
    auto parameter = ComPtr<IGPParameter>::QueryFrom(element);
    ComPtr<IGPValue> value;
    if (parameter) parameter->GetValue(value.Put());
    auto output = ComPtr<IGPLayerOutputValue>::QueryFrom(value);
    ComPtr<IUnknown> layer;
    if (output) output->GetLayer(layer.Put());
    auto rasterLayer = ComPtr<IRasterLayerCarto>::QueryFrom(layer);
    ComPtr<IRaster> raster;
    if (rasterLayer) rasterLayer->GetRaster(raster.Put());
    ComPtr<IRasterDatasetA> dataset;
    if (raster) raster->GetRasterDataset(dataset.Put());
    Require(static_cast<bool>(dataset), "the tool's output holds no raster");
    return dataset;
}

struct ToolTimes {
    double validate = 0;
    double execute = 0;
};

// One run of the tool as a host makes it: parameters, Validate with update, Execute.
ComPtr<IRasterDatasetA> RunTool(const std::string& path, size_t timeIndex, ToolTimes* times) {
    auto tool = CreateTool();
    ComPtr<IArray> values;
    Require(tool->get_ParameterInfo(values.Put()) == S_OK, "no parameters");
    SetText(values.Get(), Tool::kInNetCDFFile, BString::FromUtf8(path).Str());
    SetText(values.Get(), Tool::kVariable, u"temp");
    SetText(values.Get(), Tool::kXDimension, u"lon");
    SetText(values.Get(), Tool::kYDimension, u"lat");
    SetText(values.Get(), Tool::kOutRasterLayer, u"bench_layer");
    SetText(values.Get(), Tool::kDimensionValues,
            u"time " + BString::FromUtf8(std::to_string(timeIndex)).Str());
    SetText(values.Get(), Tool::kValueSelectionMethod, u"BY_INDEX");
    ComPtr<IGPEnvironmentManager> environment;
    AfCreateInstance(CLSID_GPEnvironmentManager, environment.Put());
    ComPtr<IGPMessages> validation;
    auto start = Clock::now();
    const HRESULT validated = tool->Validate(values.Get(), VARIANT_TRUE, environment.Get(), validation.Put());
    times->validate = Seconds(start);
    Require(SUCCEEDED(validated) && !HasError(validation.Get()), "validation failed on " + path);
    ComPtr<ITrackCancel> cancel;
    AfCreateInstance(CLSID_TrackCancel, cancel.Put());
    ComPtr<IGPMessages> messages;
    AfCreateInstance(CLSID_GPMessages, messages.Put());
    start = Clock::now();
    const HRESULT executed = tool->Execute(values.Get(), cancel.Get(), environment.Get(), messages.Get());
    times->execute = Seconds(start);
    Require(executed == S_OK && !HasError(messages.Get()), "the tool failed on " + path);
    return OutputRaster(values.Get());
}

void TimeTheTool(const std::string& path) {
    std::vector<double> validate, execute;
    for (int i = 0; i < kRuns; ++i) {
        ToolTimes times;
        RunTool(path, 1, &times);
        validate.push_back(times.validate);
        execute.push_back(times.execute);
    }
    std::printf("  Validate %.2f ms, Execute %.2f ms (medians of %d)\n", Median(validate) * 1e3,
                Median(execute) * 1e3, kRuns);
}

// What a user would run to look at the file instead: ncdump -h, as a whole process.
void TimeNcdumpHeader(const std::string& path) {
    std::vector<double> runs;
    const std::string command = "ncdump -h '" + path + "' > /dev/null";
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        Require(std::system(command.c_str()) == 0, "ncdump -h failed");
        runs.push_back(Seconds(start));
    }
    std::printf("  ncdump -h: %.1f ms\n", Median(runs) * 1e3);
}

void CompareSliceReads(const std::string& path, size_t times) {
    std::vector<float> pixels(kLat * kLon);
    std::vector<double> ours, direct;
    int ncid = -1, varid = -1;
    bench::CheckNetCDF(nc_open(path.c_str(), NC_NOWRITE, &ncid), "open");
    bench::CheckNetCDF(nc_inq_varid(ncid, "temp", &varid), "temp");
    // Each slice is read once untimed first so that both readers find it in the page cache; they take turns
    // going first.
    for (size_t round = 0; round < kRuns; ++round) {
        const size_t t = (round * 37) % times;
        ToolTimes ignored;
        auto raster = RunTool(path, t, &ignored);
        const size_t s[3] = {t, 0, 0}, c[3] = {1, kLat, kLon};
        bench::CheckNetCDF(nc_get_vara_float(ncid, varid, s, c, pixels.data()), "warm-up read");
        const auto throughLayer = [&] {
            const auto start = Clock::now();
            Require(SUCCEEDED(raster->ReadBlock(0, 0, 0, kLon, kLat, RasterPixelFloat32, pixels.data(),
                                                static_cast<ULONG>(pixels.size() * sizeof(float)))),
                    "ReadBlock failed");
            ours.push_back(Seconds(start));
        };
        const auto throughLibrary = [&] {
            const auto start = Clock::now();
            bench::CheckNetCDF(nc_get_vara_float(ncid, varid, s, c, pixels.data()), "direct read");
            direct.push_back(Seconds(start));
        };
        if (round % 2 == 0) {
            throughLayer();
            throughLibrary();
        } else {
            throughLibrary();
            throughLayer();
        }
    }
    nc_close(ncid);
    const double a = Median(ours), b = Median(direct);
    std::printf("  one %zux%zu slice: through the layer %.2f ms, nc_get_vara_float %.2f ms, ratio %.2f\n",
                kLat, kLon, a * 1e3, b * 1e3, a / b);
}
}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/tmp/ncgp-bench";
    std::filesystem::create_directories(folder);
    // 4.1 MB per step: 20.7 MB and 2.16 GB. The third file is as small as the first with as many time steps
    // as the second, which tells the cost of the time dimension's length (validation formats its values)
    // apart from the file's size.
    const Grid grids[] = {
        {folder + "/grid_20mb.nc", 5},
        {folder + "/grid_2gb.nc", 520},
        {folder + "/grid_20mb_520_steps.nc", 520, 100, 100, false},
    };
    for (const Grid& grid : grids) {
        bench::WriteGrid(grid.path, grid.times, grid.lat, grid.lon);
        std::printf("%s (%.1f MB, %zu time steps of %zux%zu)\n", grid.path.c_str(),
                    static_cast<double>(std::filesystem::file_size(grid.path)) / 1e6, grid.times, grid.lat,
                    grid.lon);
        TimeTheTool(grid.path);
        TimeNcdumpHeader(grid.path);
        if (grid.compareSlices) CompareSliceReads(grid.path, grid.times);
    }
    return 0;
}
