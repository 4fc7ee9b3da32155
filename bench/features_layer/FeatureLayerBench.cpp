// "MakeNetCDFFeatureLayer" over station files of 100 thousand and 10 million rows (five float32 variables
// along one dimension: lon, lat and three values), the tool created through the module's entry point: the
// time Validate and Execute take, which must not grow with the file; then a full pass of a cursor of the
// layer's feature class over the five variables against reading the same variables with nc_get_vara_float
// in blocks of the same rows, in the same run, with the peak resident memory after each.
//
//   features_layer_bench [folder]      the files are written there once (default /tmp/ncgp-bench) and reused

#include <netcdf.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/GridFile.h"
#include "module/layer_tools/GPMakeNetCDFFeatureLayer.h"
#include "module/toolkit/ToolIds.h"
#include "platform/carto/ITableLayer.h"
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

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object);

namespace {
constexpr int kRuns = 15;
constexpr int kPasses = 5;
// The cursor's own block size (NetCDFTableDataset::kDefaultBlockRows), used by the library's reads too.
constexpr size_t kBlockRows = 8192;
const char* const kVariables[] = {"lon", "lat", "v0", "v1", "v2"};

using Clock = std::chrono::steady_clock;
using Tool = GPMakeNetCDFFeatureLayer;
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

long PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Five float variables along `station`, written a block at a time; a file already there is kept.
void WriteStations(const std::string& path, size_t rows) {
    if (std::filesystem::exists(path)) return;
    const std::string partial = path + ".partial";
    int ncid = -1, dim = -1;
    bench::CheckNetCDF(nc_create(partial.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &ncid), "create");
    bench::CheckNetCDF(nc_def_dim(ncid, "station", rows, &dim), "station");
    int vars[5];
    for (int i = 0; i < 5; ++i)
        bench::CheckNetCDF(nc_def_var(ncid, kVariables[i], NC_FLOAT, 1, &dim, &vars[i]), kVariables[i]);
    nc_put_att_text(ncid, vars[0], "units", 12, "degrees_east");
    nc_put_att_text(ncid, vars[1], "units", 13, "degrees_north");
    bench::CheckNetCDF(nc_enddef(ncid), "enddef");
    std::vector<float> block(kBlockRows);
    for (size_t start = 0; start < rows; start += kBlockRows) {
        const size_t count = std::min(kBlockRows, rows - start);
        for (int v = 0; v < 5; ++v) {
            for (size_t i = 0; i < count; ++i)
                block[i] = static_cast<float>(v == 0   ? -180.0 + std::fmod((start + i) * 0.001, 360.0)
                                              : v == 1 ? -90.0 + std::fmod((start + i) * 0.0007, 180.0)
                                                       : static_cast<double>((start + i) % 1000) + v);
            bench::CheckNetCDF(nc_put_vara_float(ncid, vars[v], &start, &count, block.data()), "write");
        }
    }
    bench::CheckNetCDF(nc_close(ncid), "close");
    std::filesystem::rename(partial, path);
}

ComPtr<IGPFunction> CreateTool() {
    ComPtr<IClassFactory> factory;
    ComPtr<IGPFunction> tool;
    Require(
        DllGetClassObject(CLSID_GPMakeNetCDFFeatureLayer, IClassFactory::iid, factory.PutVoid()) == S_OK &&
            factory->CreateInstance(nullptr, IGPFunction::iid, tool.PutVoid()) == S_OK,
        "cannot create MakeNetCDFFeatureLayer");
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

// The feature class of the layer in the tool's output parameter.
ComPtr<ITable> OutputTable(IArray* values) {
    ComPtr<IUnknown> element;
    values->GetElement(Tool::kOutFeatureLayer, element.Put());
    auto parameter = ComPtr<IGPParameter>::QueryFrom(element);
    ComPtr<IGPValue> value;
    if (parameter) parameter->GetValue(value.Put());
    auto output = ComPtr<IGPLayerOutputValue>::QueryFrom(value);
    ComPtr<IUnknown> layer;
    if (output) output->GetLayer(layer.Put());
    auto tableLayer = ComPtr<ITableLayerCarto>::QueryFrom(layer);
    ComPtr<ITable> table;
    if (tableLayer) tableLayer->GetTable(table.Put());
    Require(static_cast<bool>(table), "the tool's output holds no feature class");
    return table;
}

struct ToolTimes {
    double validate = 0;
    double execute = 0;
};

ComPtr<ITable> RunTool(const std::string& path, ToolTimes* times) {
    auto tool = CreateTool();
    ComPtr<IArray> values;
    Require(tool->get_ParameterInfo(values.Put()) == S_OK, "no parameters");
    SetText(values.Get(), Tool::kInNetCDFFile, BString::FromUtf8(path).Str());
    SetText(values.Get(), Tool::kVariables, u"lon;lat;v0;v1;v2");
    SetText(values.Get(), Tool::kXVariable, u"lon");
    SetText(values.Get(), Tool::kYVariable, u"lat");
    SetText(values.Get(), Tool::kOutFeatureLayer, u"bench_points");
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
    return OutputTable(values.Get());
}

void TimeTheTool(const std::string& path) {
    std::vector<double> validate, execute;
    for (int i = 0; i < kRuns; ++i) {
        ToolTimes times;
        RunTool(path, &times);
        validate.push_back(times.validate);
        execute.push_back(times.execute);
    }
    std::printf("  Validate %.2f ms, Execute %.2f ms (medians of %d)\n", Median(validate) * 1e3,
                Median(execute) * 1e3, kRuns);
}

// Every row of the five fields through the cursor, as doubles; the sum keeps the reads from being dropped.
double CursorPass(ITable* table) {
    ComPtr<ICursor> cursor;
    Require(table->OpenCursor(0, nullptr, cursor.Put()) == S_OK, "no cursor");
    std::vector<double> values(kBlockRows);
    double sum = 0;
    LONG rows = 0;
    HRESULT hr;
    while ((hr = cursor->NextBlock(&rows)) == S_OK)
        for (LONG field = 1; field <= 5; ++field) {  // field 0: the station index
            Require(cursor->GetDoubles(field, values.data(), rows) == S_OK, "GetDoubles failed");
            for (LONG r = 0; r < rows; ++r) sum += values[static_cast<size_t>(r)];
        }
    Require(hr == S_FALSE, "the cursor failed");
    return sum;
}

// The same rows of the same variables with nc_get_vara_float, block after block, handed on as doubles the
// way the cursor hands them (summing the floats as they come instead is slower than either: each addition
// waits for the conversion before it).
double LibraryPass(int ncid, const int* vars, size_t rows) {
    std::vector<float> values(kBlockRows);
    std::vector<double> numbers(kBlockRows);
    double sum = 0;
    for (size_t start = 0; start < rows; start += kBlockRows) {
        const size_t count = std::min(kBlockRows, rows - start);
        for (int v = 0; v < 5; ++v) {
            bench::CheckNetCDF(nc_get_vara_float(ncid, vars[v], &start, &count, values.data()), "read");
            std::copy(values.begin(), values.begin() + static_cast<ptrdiff_t>(count), numbers.begin());
            for (size_t r = 0; r < count; ++r) sum += numbers[r];
        }
    }
    return sum;
}

void ComparePasses(const std::string& path, size_t rows) {
    ToolTimes ignored;
    auto table = RunTool(path, &ignored);
    int ncid = -1, vars[5];
    bench::CheckNetCDF(nc_open(path.c_str(), NC_NOWRITE, &ncid), "open");
    for (int v = 0; v < 5; ++v)
        bench::CheckNetCDF(nc_inq_varid(ncid, kVariables[v], &vars[v]), kVariables[v]);
    LibraryPass(ncid, vars, rows);  // both find the file in the page cache
    std::vector<double> ours, direct;
    double a = 0, b = 0;
    // They take turns going first.
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = Clock::now();
            if ((turn + pass) % 2 == 0) {
                a = CursorPass(table.Get());
                ours.push_back(Seconds(start));
            } else {
                b = LibraryPass(ncid, vars, rows);
                direct.push_back(Seconds(start));
            }
        }
    }
    nc_close(ncid);
    Require(std::fabs(a - b) <= 1e-6 * std::fabs(b), "the cursor and the library read different values");
    const double x = Median(ours), y = Median(direct);
    std::printf(
        "  five variables, %zu rows: cursor %.1f ms, nc_get_vara_float %.1f ms, ratio %.2f; "
        "peak resident memory %ld MB\n",
        rows, x * 1e3, y * 1e3, x / y, PeakResidentMegabytes());
}
}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/tmp/ncgp-bench";
    std::filesystem::create_directories(folder);
    const size_t sizes[] = {100000, 10000000};
    for (size_t rows : sizes) {
        const std::string path = folder + "/stations_" + std::to_string(rows) + ".nc";
        WriteStations(path, rows);
        std::printf("%s (%.1f MB, %zu rows of five float32 variables), peak resident memory before: %ld MB\n",
                    path.c_str(), static_cast<double>(std::filesystem::file_size(path)) / 1e6, rows,
                    PeakResidentMegabytes());
        TimeTheTool(path);
        ComparePasses(path, rows);
    }
    return 0;
}
