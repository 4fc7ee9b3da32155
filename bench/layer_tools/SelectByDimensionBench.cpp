// "SelectByDimension" re-slicing a raster layer over a 20 MB and a >= 2 GB NetCDF file (float
// temp(time, lat, lon) of bench/common): the time Validate and Execute take (which must not grow with the
// file; the run reads the one new slice, for the renderer's statistics), beside one nc_get_vara_float of a
// slice of the same file. Then the refresh of a class-breaks renderer (natural breaks, 5 classes) over a
// feature layer of 1 million rows, beside one nc_get_vara_float of the whole variable, in the same run.
//
//   select_by_dimension_bench [folder]      the files are written there once (default /tmp/ncgp-bench)

#include <netcdf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/GridFile.h"
#include "module/layer_tools/FeatureRendererRefresh.h"
#include "module/layer_tools/GPMakeNetCDFFeatureLayer.h"
#include "module/layer_tools/GPMakeNetCDFRasterLayer.h"
#include "module/layer_tools/GPSelectByDimension.h"
#include "module/toolkit/ToolIds.h"
#include "platform/carto/IClassBreaksRenderer.h"
#include "platform/carto/ITableLayer.h"
#include "platform/carto/TableFieldValues.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GpIds.h"
#include "platform/gp/IArray.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPFunction.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPParameter.h"
#include "platform/gp/IGPValue.h"
#include "platform/gp/ITable.h"
#include "platform/gp/ITrackCancel.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

// Times two operations on NetCDF data and prints medians beside plain library reads. For each of
// two grid files, a raster layer is made once and then re-sliced to a different time step per run;
// each run is paired with a direct read of that slice. A file of station points is then turned
// into a feature layer, whose table feeds repeated refreshes of a class-breaks renderer. Tools
// come from the module's class factory, get their parameters as text or as value objects, and go
// through one helper that validates before it executes. A failed check ends the process with exit
// code 1.
extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object);

namespace {
// One slice is 720 x 1440 = 1,036,800 floats, about 4.1 MB. The slice buffers and the read counts
// both use these constants, so the grid files must have this shape.
constexpr size_t kLat = 720, kLon = 1440, kStations = 1000000;
// Odd, so that Median finds a true middle value.
constexpr int kRuns = 15;

using Clock = std::chrono::steady_clock;
// Reads a steady clock, so an adjustment of the system time during a run cannot distort the
// result.
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Takes a copy, so the caller's samples keep their order. For 15 samples it returns index 7, the
// eighth smallest; an even count would give the upper of the two middle values. The list must not
// be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Leaves through std::exit, so the callers' local objects are not destroyed and interface pointers
// they hold are not released.
void Require(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "%s\n", what.c_str());
        std::exit(1);
    }
}

ComPtr<IGPFunction> CreateTool(REFCLSID clsid) {
    ComPtr<IClassFactory> factory;
    ComPtr<IGPFunction> tool;
    // The && matters: CreateInstance is called through the factory pointer, which is only usable
    // once DllGetClassObject has returned S_OK.
    Require(DllGetClassObject(clsid, IClassFactory::iid, factory.PutVoid()) == S_OK &&
                factory->CreateInstance(nullptr, IGPFunction::iid, tool.PutVoid()) == S_OK,
            "cannot create the tool");
    return tool;
}

// Sets a parameter by its text form, through the edit interface of the array element; the
// parameter object itself stays in the array.
void SetText(IArray* values, LONG index, const std::u16string& text) {
    ComPtr<IUnknown> element;
    values->GetElement(index, element.Put());
    auto edit = ComPtr<IGPParameterEdit>::QueryFrom(element);
    Require(edit && SUCCEEDED(edit->PutValueFromText(text.c_str(), nullptr)), "cannot set a parameter");
}

// Gives a null pointer when the element is not a parameter or hands out no value, so callers have
// to test the result or pass it on to something that does.
ComPtr<IGPValue> Value(IArray* values, LONG index) {
    ComPtr<IUnknown> element;
    values->GetElement(index, element.Put());
    ComPtr<IGPValue> value;
    if (auto parameter = ComPtr<IGPParameter>::QueryFrom(element)) parameter->GetValue(value.Put());
    return value;
}

// Counterpart of SetText for a value that already exists as an object, here the layer another tool
// made.
void PutValue(IArray* values, LONG index, IGPValue* value) {
    ComPtr<IUnknown> element;
    values->GetElement(index, element.Put());
    auto edit = ComPtr<IGPParameterEdit>::QueryFrom(element);
    Require(edit && SUCCEEDED(edit->PutValue(value)), "cannot set a parameter");
}

// Prints the error messages of the list; true when there is one.
bool HasError(IGPMessages* messages) {
    LONG count = 0;
    bool found = false;
    // A null list leaves count at 0 and so counts as free of errors.
    if (messages) messages->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPMessage> message;
        LONG level = 0;
        BString text;
        // Severity 100 and up counts as an error. The loop goes on after the first hit, so that
        // every error is printed before the caller stops the benchmark.
        if (SUCCEEDED(messages->GetMessage(i, message.Put())) && message &&
            SUCCEEDED(message->GetType(&level)) && level >= 100) {
            message->GetDescription(&text);
            std::fprintf(stderr, "%s\n", text.Utf8().c_str());
            found = true;
        }
    }
    return found;
}

// Both in seconds; the printing code scales them to milliseconds.
struct Times {
    double validate = 0, execute = 0;
};

// Validate with update, then Execute, as a host runs a tool; `kept` names a layer the map holds.
void Run(IGPFunction* tool, IArray* values, Times* times, const char16_t* kept = nullptr) {
    ComPtr<IGPEnvironmentManager> environment;
    AfCreateInstance(CLSID_GPEnvironmentManager, environment.Put());
    // The name has to be in the environment before Validate, which receives this same environment.
    // Without `kept` the environment gets no layer name.
    if (auto names = ComPtr<IGPEnvironmentNames>::QueryFrom(environment); names && kept) names->AddName(kept);
    ComPtr<IGPMessages> validation, messages;
    auto start = Clock::now();
    // Any success code passes here, whereas Execute below must return exactly S_OK. The scan of
    // the messages lies inside the measured time in both cases.
    Require(SUCCEEDED(tool->Validate(values, VARIANT_TRUE, environment.Get(), validation.Put())) &&
                !HasError(validation.Get()),
            "validation failed");
    times->validate = Seconds(start);
    ComPtr<ITrackCancel> cancel;
    AfCreateInstance(CLSID_TrackCancel, cancel.Put());
    // Execute is given an existing list to write to, unlike Validate, which hands its list out
    // through the last argument.
    AfCreateInstance(CLSID_GPMessages, messages.Put());
    start = Clock::now();
    Require(tool->Execute(values, cancel.Get(), environment.Get(), messages.Get()) == S_OK &&
                !HasError(messages.Get()),
            "the tool failed");
    times->execute = Seconds(start);
}

// The layer value MakeNetCDFRasterLayer outputs over time step 0.
ComPtr<IGPValue> MakeRasterLayer(const std::string& path) {
    using Tool = GPMakeNetCDFRasterLayer;
    auto tool = CreateTool(CLSID_GPMakeNetCDFRasterLayer);
    ComPtr<IArray> values;
    Require(tool->get_ParameterInfo(values.Put()) == S_OK, "no parameters");
    SetText(values.Get(), Tool::kInNetCDFFile, BString::FromUtf8(path).Str());
    SetText(values.Get(), Tool::kVariable, u"temp");
    SetText(values.Get(), Tool::kXDimension, u"lon");
    SetText(values.Get(), Tool::kYDimension, u"lat");
    // TimeReslicing passes the same name to Run as the layer the map holds, so the two must change
    // together.
    SetText(values.Get(), Tool::kOutRasterLayer, u"bench_layer");
    SetText(values.Get(), Tool::kDimensionValues, u"time 0");
    SetText(values.Get(), Tool::kValueSelectionMethod, u"BY_INDEX");
    Times ignored;
    Run(tool.Get(), values.Get(), &ignored);
    // The returned pointer keeps the value alive after the tool and its parameter array are
    // released here.
    return Value(values.Get(), Tool::kOutRasterLayer);
}

// Only the read is timed; opening the file and looking up the variable stay outside. `pixels` must
// already hold kLat * kLon floats, since the library writes that many without knowing the buffer's
// size, and `t` must be below the number of time steps.
double SliceRead(const std::string& path, size_t t, std::vector<float>& pixels) {
    int ncid = -1, varid = -1;
    bench::CheckNetCDF(nc_open(path.c_str(), NC_NOWRITE, &ncid), "open");
    bench::CheckNetCDF(nc_inq_varid(ncid, "temp", &varid), "temp");
    const size_t s[3] = {t, 0, 0}, c[3] = {1, kLat, kLon};
    const auto start = Clock::now();
    bench::CheckNetCDF(nc_get_vara_float(ncid, varid, s, c, pixels.data()), "slice");
    const double seconds = Seconds(start);
    nc_close(ncid);
    return seconds;
}

void TimeReslicing(const std::string& path, size_t times) {
    using Tool = GPSelectByDimension;
    // Made once and outside the timing; every run below starts from this one layer value.
    ComPtr<IGPValue> layer = MakeRasterLayer(path);
    std::vector<double> validate, execute, direct;
    std::vector<float> pixels(kLat * kLon);
    for (int i = 0; i < kRuns; ++i) {
        // Consecutive runs pick different steps, and the first is not step 0, on which the layer
        // was made. With 5 steps the order is 1, 3, 0, 2, 4 and then repeats; with 520 steps it is
        // 1, 38, 75 and so on up to 14 * 37 + 1 = 519, with no repeat in 15 runs.
        const size_t t = (static_cast<size_t>(i) * 37 + 1) % times;
        auto tool = CreateTool(CLSID_GPSelectByDimension);
        ComPtr<IArray> values;
        Require(tool->get_ParameterInfo(values.Put()) == S_OK, "no parameters");
        PutValue(values.Get(), Tool::kInLayerOrTable, layer.Get());
        SetText(values.Get(), Tool::kDimensionValues, u"time " + BString::FromUtf8(std::to_string(t)).Str());
        SetText(values.Get(), Tool::kValueSelectionMethod, u"BY_INDEX");
        // The slice is read once untimed first, so that both readers find it in the page cache.
        SliceRead(path, t, pixels);
        // A new tool and parameter array per run, so no parameter setting carries over from the
        // run before.
        Times run;
        Run(tool.Get(), values.Get(), &run, u"bench_layer");
        validate.push_back(run.validate);
        execute.push_back(run.execute);
        direct.push_back(SliceRead(path, t, pixels));
    }
    std::printf(
        "  SelectByDimension: Validate %.2f ms, Execute %.2f ms; nc_get_vara_float of one %zux%zu "
        "slice %.2f ms (medians of %d)\n",
        Median(validate) * 1e3, Median(execute) * 1e3, kLat, kLon, Median(direct) * 1e3, kRuns);
}

// float v(time, station) with lon and lat per station; v takes many distinct values.
void WriteStations(const std::string& path) {
    // An existing file is taken as it is, without a look at its contents: after a change to the
    // data below, the old file has to be deleted by hand.
    if (std::filesystem::exists(path)) return;
    // The data goes to a side file that gets its final name only after a successful close. An
    // interrupted run therefore leaves no half-written file for the test above to accept, and
    // NC_CLOBBER overwrites the leftover next time.
    const std::string partial = path + ".partial";
    int ncid = -1, time = -1, station = -1, lon = -1, lat = -1, v = -1;
    bench::CheckNetCDF(nc_create(partial.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &ncid), "create");
    bench::CheckNetCDF(nc_def_dim(ncid, "time", 2, &time), "time");
    bench::CheckNetCDF(nc_def_dim(ncid, "station", kStations, &station), "station");
    bench::CheckNetCDF(nc_def_var(ncid, "lon", NC_FLOAT, 1, &station, &lon), "lon");
    bench::CheckNetCDF(nc_def_var(ncid, "lat", NC_FLOAT, 1, &station, &lat), "lat");
    const int dims[2] = {time, station};
    bench::CheckNetCDF(nc_def_var(ncid, "v", NC_FLOAT, 2, dims, &v), "v");
    // The lengths count the characters without a terminating zero: 12 for degrees_east, 13 for
    // degrees_north.
    bench::CheckNetCDF(nc_put_att_text(ncid, lon, "units", 12, "degrees_east"), "units");
    bench::CheckNetCDF(nc_put_att_text(ncid, lat, "units", 13, "degrees_north"), "units");
    bench::CheckNetCDF(nc_enddef(ncid), "enddef");
    std::vector<float> x(kStations), y(kStations), values(kStations);
    for (size_t i = 0; i < kStations; ++i) {
        // The stations form a 1000 x 1000 lattice: i % 1000 is the column and i / 1000, an integer
        // division, the row. Station 1500 gets x = -180 + 360 * 500 / 1000 = 0 and y = -90 + 180 *
        // 1 / 1000 = -89.82.
        x[i] = static_cast<float>(-180 + 360.0 * (i % 1000) / 1000);
        y[i] = static_cast<float>(-90 + 180.0 * (i / 1000) / 1000);
    }
    bench::CheckNetCDF(nc_put_var_float(ncid, lon, x.data()), "lon data");
    bench::CheckNetCDF(nc_put_var_float(ncid, lat, y.data()), "lat data");
    for (size_t t = 0; t < 2; ++t) {
        for (size_t i = 0; i < kStations; ++i)
            values[i] = static_cast<float>(20 * std::sin(i * 0.001 + t) + 5 * std::cos(i * 0.37) + t);
        // One time step per write, so a buffer of kStations floats is enough for both.
        const size_t s[2] = {t, 0}, c[2] = {1, kStations};
        bench::CheckNetCDF(nc_put_vara_float(ncid, v, s, c, values.data()), "v data");
    }
    bench::CheckNetCDF(nc_close(ncid), "close");
    std::filesystem::rename(partial, path);
}

// Runs the feature layer tool with one row per station at time step 1, then goes from the output
// value to the layer and on to its table. Each step is skipped when the one before gave nothing,
// so a gap anywhere ends in the one check on `table`.
ComPtr<ITable> FeatureLayerTable(const std::string& path) {
    using Tool = GPMakeNetCDFFeatureLayer;
    auto tool = CreateTool(CLSID_GPMakeNetCDFFeatureLayer);
    ComPtr<IArray> values;
    Require(tool->get_ParameterInfo(values.Put()) == S_OK, "no parameters");
    SetText(values.Get(), Tool::kInNetCDFFile, BString::FromUtf8(path).Str());
    SetText(values.Get(), Tool::kVariables, u"v");
    SetText(values.Get(), Tool::kXVariable, u"lon");
    SetText(values.Get(), Tool::kYVariable, u"lat");
    SetText(values.Get(), Tool::kOutFeatureLayer, u"bench_points");
    SetText(values.Get(), Tool::kRowDimensions, u"station");
    SetText(values.Get(), Tool::kDimensionValues, u"time 1");
    SetText(values.Get(), Tool::kValueSelectionMethod, u"BY_INDEX");
    Times ignored;
    Run(tool.Get(), values.Get(), &ignored);
    auto output = ComPtr<IGPLayerOutputValue>::QueryFrom(Value(values.Get(), Tool::kOutFeatureLayer));
    ComPtr<IUnknown> layer;
    if (output) output->GetLayer(layer.Put());
    auto tableLayer = ComPtr<ITableLayerCarto>::QueryFrom(layer);
    ComPtr<ITable> table;
    if (tableLayer) tableLayer->GetTable(table.Put());
    Require(static_cast<bool>(table), "the feature layer has no table");
    return table;
}

void TimeClassBreaksRefresh(const std::string& path) {
    ComPtr<ITable> table = FeatureLayerTable(path);
    ComPtr<IFieldValues> fieldValues;
    // Built once before the loop; all five refreshes read through this same object, and its
    // creation is not part of their time.
    Require(TableFieldValues::Make(table.Get(), fieldValues.Put()) == S_OK, "no field values");
    std::vector<double> refresh, direct;
    std::vector<float> values(kStations);
    int ncid = -1, varid = -1;
    bench::CheckNetCDF(nc_open(path.c_str(), NC_NOWRITE, &ncid), "open");
    bench::CheckNetCDF(nc_inq_varid(ncid, "v", &varid), "v");
    for (int i = 0; i < 5; ++i) {
        // A new renderer each round, so that every refresh starts from the same state rather than
        // from the breaks the last one computed.
        ComPtr<IClassBreaksRenderer> renderer;
        AfCreateInstance(CLSID_ClassBreaksRenderer, renderer.Put());
        renderer->PutField(u"v");
        renderer->PutClassificationType(ClassificationNaturalBreaks);
        // `made` owns the breaks while `items` only borrows raw pointers to them, so `made` has to
        // live at least until PutClasses has returned.
        std::vector<ComPtr<IClassBreak>> made(5);
        std::vector<IUnknown*> items;
        for (int k = 0; k < 5; ++k) {
            AfCreateInstance(CLSID_ClassBreak, made[k].Put());
            // Starting bounds 0 to 4, in ascending order; the refresh is what classifies the
            // field's values.
            made[k]->PutUpperBound(k);
            items.push_back(made[k].Get());
        }
        renderer->PutClasses(items.data(), 5);
        auto start = Clock::now();
        Require(RefreshClassBreaksRenderer(fieldValues.Get(), renderer.Get(), nullptr) == S_OK,
                "refresh failed");
        refresh.push_back(Seconds(start));
        // Time step 1, the one the layer's table was made for, so both sides deal with the same
        // 1,000,000 values.
        const size_t s[2] = {1, 0}, c[2] = {1, kStations};
        start = Clock::now();
        bench::CheckNetCDF(nc_get_vara_float(ncid, varid, s, c, values.data()), "read");
        direct.push_back(Seconds(start));
    }
    nc_close(ncid);
    std::printf(
        "  class-breaks refresh (natural breaks, 5 classes) over %zu rows: %.1f ms; nc_get_vara_float "
        "of the variable %.1f ms (medians of 5)\n",
        kStations, Median(refresh) * 1e3, Median(direct) * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/tmp/ncgp-bench";
    std::filesystem::create_directories(folder);
    const struct {
        std::string path;
        // One step takes 720 * 1440 * 4 = 4,147,200 bytes, so 5 steps make 20.7 MB and 520 steps
        // 2.16 GB. File names and shapes match those of layer_tools_bench, so both programs can
        // share a folder.
        size_t times;
    } grids[] = {{folder + "/grid_20mb.nc", 5}, {folder + "/grid_2gb.nc", 520}};
    for (const auto& grid : grids) {
        bench::WriteGrid(grid.path, grid.times, kLat, kLon);
        std::printf("%s (%.1f MB, %zu time steps of %zux%zu)\n", grid.path.c_str(),
                    static_cast<double>(std::filesystem::file_size(grid.path)) / 1e6, grid.times, kLat, kLon);
        TimeReslicing(grid.path, grid.times);
    }
    const std::string stations = folder + "/stations_1m.nc";
    WriteStations(stations);
    std::printf("%s (%.1f MB)\n", stations.c_str(),
                static_cast<double>(std::filesystem::file_size(stations)) / 1e6);
    TimeClassBreaksRefresh(stations);
    return 0;
}
