// End-to-end runs of "MakeNetCDFRasterLayer" through the module's entry point: the layer it outputs, kept in
// a map document and opened again, shows the slice of the file that was asked for, georeferenced from the
// file's coordinates. Expected values are read from the file with the NetCDF-C API.

#include <gtest/gtest.h>
#include <netcdf.h>

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "module/layer_tools/GPMakeNetCDFRasterLayer.h"
#include "module/toolkit/ToolIds.h"
#include "platform/carto/ILayer.h"
#include "platform/carto/ILayerContainer.h"
#include "platform/carto/IRasterRenderer.h"
#include "platform/carto/MapDocumentCommands.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/gp/ITrackCancel.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String816.h"
#include "tests/layer_tools/ToolValues.h"

namespace {

using namespace layer_tools_test;
using nlohmann::json;

using Tool = GPMakeNetCDFRasterLayer;

// What the file itself says the layer must show: the slice read with NetCDF-C and the grid's coordinates.
struct FileSlice {
    std::vector<std::vector<double>> bands;  // north-up rows, row after row
    LONG columns = 0, rows = 0;
    // In order: x of the left edge, cell width, 0, y of the top edge, 0, and minus the cell
    // height. ExpectShows compares these six with GetGeoTransform position by position.
    double transform[6] = {};
};

// Reads a whole coordinate variable as doubles. The variable must have exactly one dimension,
// because nc_inq_vardimid writes one id per dimension and there is room here for a single int.
std::vector<double> ReadAll(int nc, const char* name) {
    int id = 0, dim = 0;
    size_t n = 0;
    EXPECT_EQ(nc_inq_varid(nc, name, &id), NC_NOERR) << name;
    nc_inq_vardimid(nc, id, &dim);
    nc_inq_dimlen(nc, dim, &n);
    std::vector<double> values(n);
    EXPECT_EQ(nc_get_var_double(nc, id, values.data()), NC_NOERR);
    return values;
}

// Builds the expected picture without using the tool: it reads one hyperslab, reorders it into
// north-up rows per band, and works out the transform from the coordinates. The names x, y and
// band are dimension names, band may be null, and fixed gives the index at which other dimensions
// are held. The registration is 0 for cell centre, 1 for lower left and 2 for upper left.
FileSlice ReadSlice(const std::string& path, const char* variable, const char* x, const char* y,
                    const char* band, const std::map<std::string, size_t>& fixed, int registration) {
    FileSlice s;
    int nc = 0, id = 0, ndims = 0;
    EXPECT_EQ(nc_open(path.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    nc_inq_varid(nc, variable, &id);
    nc_inq_varndims(nc, id, &ndims);
    std::vector<int> dims(ndims);
    nc_inq_vardimid(nc, id, dims.data());
    // These starting values select index 0 with length 1 along a dimension. The loop below widens
    // the count for x, y and band, and moves only the start for the rest, so a held dimension
    // stays in the slice with length 1.
    std::vector<size_t> start(ndims, 0), count(ndims, 1);
    std::vector<std::string> names(ndims);
    for (int d = 0; d < ndims; ++d) {
        char name[NC_MAX_NAME + 1];
        size_t n = 0;
        nc_inq_dim(nc, dims[d], name, &n);
        names[d] = name;
        // A dimension that is neither x, y nor band takes its index from fixed, or 0 when fixed
        // does not name it. With fixed {time: 1}, time starts at 1 and an unnamed depth starts at
        // 0.
        if (names[d] == x || names[d] == y || (band && names[d] == band))
            count[d] = n;
        else
            start[d] = fixed.count(names[d]) ? fixed.at(names[d]) : 0;
    }
    size_t cells = 1;
    for (size_t c : count) cells *= c;
    std::vector<double> data(cells);
    EXPECT_EQ(nc_get_vara_double(nc, id, start.data(), count.data(), data.data()), NC_NOERR);
    // The same name serves for the dimension and for its coordinate variable, so both axes need a
    // variable named like their dimension.
    const std::vector<double> xs = ReadAll(nc, x), ys = ReadAll(nc, y);
    nc_close(nc);

    // Strides of the slice, in the variable's order.
    std::vector<size_t> stride(ndims, 1);
    // The last dimension varies fastest in what NetCDF returns, so strides build up from the end.
    // Counts of 1, 3 and 4 give strides of 12, 4 and 1.
    for (int d = ndims - 2; d >= 0; --d) stride[d] = stride[d + 1] * count[d + 1];
    // Position of a dimension in the variable's order. A name that is not found gives ndims, one
    // past the end of stride and count, so x, y and a non-null band must be dimensions of the
    // variable.
    auto axis = [&](const char* name) {
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    // The value -1 marks a slice without a band dimension; it is tested before being used as an
    // index, and leads to a single band.
    const int xa = axis(x), ya = axis(y), ba = band ? axis(band) : -1;
    // Comparing the two ends is enough, as the coordinates are taken to run steadily one way.
    const bool northFirst = ys.front() > ys.back();
    s.columns = static_cast<LONG>(xs.size());
    s.rows = static_cast<LONG>(ys.size());
    const size_t nbands = ba >= 0 ? count[ba] : 1;
    for (size_t b = 0; b < nbands; ++b) {
        std::vector<double> band(xs.size() * ys.size());
        for (LONG r = 0; r < s.rows; ++r)
            for (LONG c = 0; c < s.columns; ++c) {
                // Output row 0 is the northernmost. When the file runs south to north the rows are
                // flipped: with 3 rows, r = 0 reads y index 2 and r = 2 reads y index 0.
                const size_t yi = northFirst ? r : s.rows - 1 - r;
                // Held dimensions add nothing to the offset, since their start index was already
                // applied when the slice was read.
                size_t at = c * stride[xa] + yi * stride[ya] + (ba >= 0 ? b * stride[ba] : 0);
                band[r * s.columns + c] = data[at];
            }
        s.bands.push_back(band);
    }
    // Average spacing between the first and last coordinate, which needs at least two coordinates
    // on the axis. The width keeps its sign, so x is expected to ascend, while the height below is
    // made positive for either direction of y.
    const double width = (xs.back() - xs.front()) / (xs.size() - 1);
    const double height = std::abs(ys.back() - ys.front()) / (ys.size() - 1);
    const double north = std::max(ys.front(), ys.back());
    // The coordinates mark a point of the cell that depends on the registration, while the
    // transform wants its upper left corner. With a first x of 10, a northernmost y of 50 and
    // cells of 2 by 2, the origin is (9, 51) for centre, (10, 52) for lower left and (10, 50) for
    // upper left. The last term is negative because rows go southwards.
    const double transform[6] = {registration == 0 ? xs.front() - width / 2 : xs.front(),
                                 width,
                                 0,
                                 registration == 0   ? north + height / 2
                                 : registration == 1 ? north + height
                                                     : north,
                                 0,
                                 -height};
    std::copy(transform, transform + 6, s.transform);
    return s;
}

// Goes from layer to raster to dataset, and returns an empty pointer if the layer is no raster
// layer or yields no raster. ExpectShows turns that into a failure that names the case.
ComPtr<IRasterDatasetA> RasterOf(IUnknown* layer) {
    auto raster = ComPtr<IRasterLayerCarto>::QueryFrom(layer);
    ComPtr<IRaster> r;
    if (raster) {
        EXPECT_EQ(raster->GetRaster(r.Put()), S_OK);
    }
    ComPtr<IRasterDatasetA> dataset;
    if (r) r->GetRasterDataset(dataset.Put());
    return dataset;
}

// The size is asserted before the transform and the pixels, because the buffers and the comparison
// by band rely on it. An ASSERT here leaves only this function, so the calling test carries on
// with its next statement.
void ExpectShows(IRasterDatasetA* dataset, const FileSlice& expected, const char* what) {
    ASSERT_TRUE(dataset) << what;
    LONG columns = 0, rows = 0, bands = 0;
    dataset->GetSize(&columns, &rows, &bands);
    ASSERT_EQ(columns, expected.columns) << what;
    ASSERT_EQ(rows, expected.rows) << what;
    ASSERT_EQ(bands, static_cast<LONG>(expected.bands.size())) << what;
    double transform[6];
    ASSERT_EQ(dataset->GetGeoTransform(transform), S_OK);
    // The transform is computed separately on both sides, so rounding may differ slightly and a
    // small tolerance is allowed.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(transform[i], expected.transform[i], 1e-6) << what << " " << i;
    for (LONG b = 0; b < bands; ++b) {
        std::vector<double> pixels(columns * rows);
        ASSERT_EQ(dataset->ReadBlock(b, 0, 0, columns, rows, RasterPixelFloat64, pixels.data(),
                                     static_cast<ULONG>(pixels.size() * sizeof(double))),
                  S_OK);
        // Pixels are compared exactly: both sides are the file's values as doubles, with no
        // resampling expected between them. The vectors must agree in order too, so a flipped or
        // transposed raster fails here.
        EXPECT_EQ(pixels, expected.bands[b]) << what << " band " << b;
    }
}

// What a run leaves behind for the tests: the parameter array, which also carries the output
// layer, and the messages of the execution. The result starts as a failure, so a run that never
// reached the tool cannot pass for a success.
struct ToolRun {
    ComPtr<IArray> values;
    ComPtr<IGPMessages> messages;
    HRESULT result = E_FAIL;
};

// Runs the tool as a host does, validating the values and then executing with the same array. Some
// tests leave out the variable and its x and y, and count on the tool to fill them in. The texts
// are taken by value because the input file is added to them.
ToolRun Execute(const std::string& path, std::vector<std::pair<LONG, std::u16string>> texts) {
    ToolRun run;
    auto tool = CreateTool(CLSID_GPMakeNetCDFRasterLayer);
    texts.insert(texts.begin(), {Tool::kInNetCDFFile, String816(path).Str()});
    run.values = Values(tool.Get(), texts);
    // Kept apart from run.messages, so the tests see only what execution itself reported. The
    // outcome of validation is not checked, and execution follows even for values that validation
    // objects to.
    ComPtr<IGPMessages> validation;
    ComPtr<IGPEnvironmentManager> environment;
    AfCreateInstance(CLSID_GPEnvironmentManager, environment.Put());
    tool->Validate(run.values.Get(), VARIANT_TRUE, environment.Get(), validation.Put());
    ComPtr<ITrackCancel> cancel;
    AfCreateInstance(CLSID_TrackCancel, cancel.Put());
    AfCreateInstance(CLSID_GPMessages, run.messages.Put());
    run.result = tool->Execute(run.values.Get(), cancel.Get(), nullptr, run.messages.Get());
    return run;
}

// Walks from the array element to the parameter, its value and the layer that value holds. An
// output value without a layer gives an empty pointer, which the failure test uses to check that
// nothing was made.
ComPtr<IUnknown> OutputLayer(IArray* values) {
    ComPtr<IUnknown> element;
    values->GetElement(Tool::kOutRasterLayer, element.Put());
    auto parameter = ComPtr<IGPParameter>::QueryFrom(element);
    ComPtr<IGPValue> value;
    if (parameter) parameter->GetValue(value.Put());
    auto output = ComPtr<IGPLayerOutputValue>::QueryFrom(value);
    ComPtr<IUnknown> layer;
    if (output) output->GetLayer(layer.Put());
    return layer;
}

class MakeNetCDFRasterLayerRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run at the same time from
        // sharing a map document.
        map_ = (std::filesystem::temp_directory_path() /
                ("layer-tools-map-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json"))
                   .string();
    }
    void TearDown() override {
        // Removing a file that does not exist is no error for std::filesystem::remove, so tests
        // that never write the map or its lock pass through here as well.
        std::filesystem::remove(map_);
        std::filesystem::remove(map_ + ".lock");
    }
    std::string map_;
};

TEST_F(MakeNetCDFRasterLayerRun, TheLayerShowsTheSliceAskedFor) {
    struct Case {
        const char* what;
        const char* fixture;
        const char* variable;
        const char* x;
        const char* y;
        const char* band;
        const char16_t* rows;
        const char16_t* method;
        int registration;
        // Must list all dimensions besides x, y and band, even those at index 0. ReadSlice would
        // take 0 for an omitted one, but the comparison with the indexes kept in the map document
        // would fail.
        std::map<std::string, size_t> fixed;
    };
    // Indexed by Case::registration, so the order has to match the numbers ReadSlice works with.
    const char16_t* kRegistrations[] = {u"CENTER", u"LOWER_LEFT", u"UPPER_LEFT"};
    // The method decides what a number means: "depth 2" by index and "depth 20" by value both lead
    // to depth index 2. The time given as 6 and as 2010-06-01T06:00:00 must lead to the same index
    // 1. The last two dates exist only in their own calendars: 1900 is a leap year in the Julian
    // calendar but not in the Gregorian one.
    const Case cases[] = {
        {"lat/lon by value",
         "latlon_time_depth.nc",
         "temp",
         "lon",
         "lat",
         nullptr,
         u"time 2000-02-01T00:00:00;depth 10",
         u"BY_VALUE",
         0,
         {{"time", 1}, {"depth", 1}}},
        {"lat/lon by index",
         "latlon_time_depth.nc",
         "temp",
         "lon",
         "lat",
         nullptr,
         u"time 1;depth 2",
         u"BY_INDEX",
         1,
         {{"time", 1}, {"depth", 2}}},
        {"lat/lon with no rows",
         "latlon_time_depth.nc",
         "temp",
         "lon",
         "lat",
         nullptr,
         u"",
         u"BY_VALUE",
         2,
         {{"time", 0}, {"depth", 0}}},
        {"one row, the other dimension at 0",
         "latlon_time_depth.nc",
         "temp",
         "lon",
         "lat",
         nullptr,
         u"depth 20",
         u"BY_VALUE",
         0,
         {{"time", 0}, {"depth", 2}}},
        {"projected with a grid mapping",
         "projected_grid_mapping.nc",
         "height",
         "x",
         "y",
         nullptr,
         u"",
         u"BY_VALUE",
         0,
         {}},
        {"projected, upper left",
         "projected_grid_mapping.nc",
         "height",
         "x",
         "y",
         nullptr,
         u"",
         u"BY_VALUE",
         2,
         {}},
        {"y north to south", "north_to_south.nc", "field", "lon", "lat", nullptr, u"", u"BY_VALUE", 0, {}},
        {"y north to south, lower left",
         "north_to_south.nc",
         "field",
         "lon",
         "lat",
         nullptr,
         u"",
         u"BY_INDEX",
         1,
         {}},
        {"a band dimension",
         "bands.nc",
         "wind",
         "lon",
         "lat",
         "level",
         u"time 1",
         u"BY_INDEX",
         0,
         {{"time", 1}}},
        {"a band dimension by value",
         "bands.nc",
         "wind",
         "lon",
         "lat",
         "level",
         u"time 2010-06-01T06:00:00",
         u"BY_VALUE",
         2,
         {{"time", 1}}},
        {"a time given as its raw value in the file's units",
         "bands.nc",
         "wind",
         "lon",
         "lat",
         "level",
         u"time 6",
         u"BY_VALUE",
         0,
         {{"time", 1}}},
        {"a day only a 360-day year has",
         "model_calendars.nc",
         "v360",
         "lon",
         "lat",
         nullptr,
         u"t360 2001-02-30T12:00:00",
         u"BY_VALUE",
         0,
         {{"t360", 2}}},
        {"a day only the julian calendar has",
         "model_calendars.nc",
         "vjul",
         "lon",
         "lat",
         nullptr,
         u"tjul 1900-02-29",
         u"BY_VALUE",
         0,
         {{"tjul", 1}}},
    };
    for (const auto& c : cases) {
        const std::string path = Fixture(c.fixture);
        std::vector<std::pair<LONG, std::u16string>> texts = {
            {Tool::kVariable, String816(c.variable).Str()},
            {Tool::kXDimension, String816(c.x).Str()},
            {Tool::kYDimension, String816(c.y).Str()},
            {Tool::kValueSelectionMethod, c.method},
            {Tool::kCellRegistration, kRegistrations[c.registration]}};
        // Parameters without a value in the case are left out rather than set to an empty text, so
        // these runs also cover the tool's handling of untouched optional parameters.
        if (c.band) texts.push_back({Tool::kBandDimension, String816(c.band).Str()});
        if (*c.rows) texts.push_back({Tool::kDimensionValues, c.rows});
        ToolRun run = Execute(path, texts);
        ASSERT_EQ(run.result, S_OK) << c.what;
        const FileSlice expected = ReadSlice(path, c.variable, c.x, c.y, c.band, c.fixed, c.registration);
        auto layer = OutputLayer(run.values.Get());
        ASSERT_TRUE(layer) << c.what;
        ExpectShows(RasterOf(layer.Get()).Get(), expected, c.what);

        // The default renderer stretches the first band between its own extremes.
        auto definition = ComPtr<IRasterLayerDefinitionCarto>::QueryFrom(layer);
        ComPtr<IRasterRendererOut> renderer;
        definition->GetRenderer(renderer.Put());
        auto stretch = ComPtr<IStretchColorizer>::QueryFrom(renderer);
        ASSERT_TRUE(stretch) << c.what;
        double lo = 0, hi = 0, mean = 0, sd = 0;
        ASSERT_EQ(stretch->GetStatistics(&lo, &hi, &mean, &sd), S_OK) << c.what;
        // Only the first band counts for the stretch, also when the layer has several. The
        // comparison is exact, so statistics that were estimated from a sample or rounded would
        // fail.
        EXPECT_EQ(lo, *std::min_element(expected.bands[0].begin(), expected.bands[0].end())) << c.what;
        EXPECT_EQ(hi, *std::max_element(expected.bands[0].begin(), expected.bands[0].end())) << c.what;

        // Kept in a map document and opened again from it, the layer shows the same.
        std::string error;
        // One map document serves all the cases of the loop, so the lookups by name below have to
        // find the layer that was just kept, not one from an earlier case.
        ASSERT_EQ(MapDocumentCommands::KeepOutputLayer(map_, layer.Get(), &error), S_OK) << error;
        std::string shown;
        const std::u16string name = Text(run.values.Get(), Tool::kOutRasterLayer);
        // Passing true asks for the record as JSON, which is parsed below; the test of the printed
        // form passes false.
        ASSERT_EQ(MapDocumentCommands::ShowLayer(map_, name, true, &shown, &error), S_OK) << error;
        const json record = json::parse(shown);
        const json& connection = record["dataConnection"];
        EXPECT_EQ(connection["workspace"], path) << c.what;
        EXPECT_EQ(connection["variable"], c.variable) << c.what;
        EXPECT_EQ(connection["x"], c.x) << c.what;
        EXPECT_EQ(connection["y"], c.y) << c.what;
        EXPECT_EQ(connection["band"], c.band ? c.band : "") << c.what;
        EXPECT_EQ(connection["cellRegistration"], String816Helper::convert(kRegistrations[c.registration]))
            << c.what;
        // The document is expected to hold indexes even when the case selected by value or date.
        // For "time 2000-02-01T00:00:00;depth 10" the kept map must be time 1 and depth 1.
        std::map<std::string, size_t> kept;
        for (const auto& d : connection["dimensions"]) kept[d["name"]] = d["index"].get<size_t>();
        EXPECT_EQ(kept, c.fixed) << c.what;
        EXPECT_EQ(record["renderer"]["colorRamp"]["name"], "Spectrum-Full Bright") << c.what;

        // A new container loads the file from disk, so the raster has to be rebuilt from the saved
        // connection and owes nothing to the layer object still in memory.
        ComPtr<ILayerContainer> document;
        ASSERT_EQ(AfCreateInstance(CLSID_LayerContainer, document.Put()), S_OK);
        ASSERT_EQ(ComPtr<IMapDocument>::QueryFrom(document)->Load(String816(map_).c_str()), S_OK);
        ComPtr<IUnknown> reopened;
        ASSERT_EQ(document->GetLayerByName(name.c_str(), reopened.Put()), S_OK) << c.what;
        ExpectShows(RasterOf(reopened.Get()).Get(), expected, (std::string(c.what) + ", reopened").c_str());
    }
}

// Only depth and registration are given, so the variable, the axes and the layer name come from
// the tool. Depth 10 must print as index 1, and time, which was not mentioned, as index 0.
TEST_F(MakeNetCDFRasterLayerRun, ShowPrintsTheLayerFromTheMapDocument) {
    ToolRun run = Execute(Fixture("latlon_time_depth.nc"),
                          {{Tool::kDimensionValues, u"depth 10"}, {Tool::kCellRegistration, u"LOWER_LEFT"}});
    ASSERT_EQ(run.result, S_OK);
    std::string error, text;
    ASSERT_EQ(MapDocumentCommands::KeepOutputLayer(map_, OutputLayer(run.values.Get()).Get(), &error), S_OK);
    ASSERT_EQ(MapDocumentCommands::ShowLayer(map_, u"temp_Layer", false, &text, &error), S_OK) << error;
    // The pieces are searched for one by one, so their order is not checked. The time line is
    // split in two, which leaves open how the text continues between the date and the index.
    for (const char* line :
         {"layer: temp_Layer\n", "  variable: temp\n", "  cell registration: LOWER_LEFT\n",
          "  time = 2000-01-01", "(index 0)\n", "  depth = 10 (index 1)\n", "renderer: stretch\n",
          "  colour ramp: Spectrum-Full Bright", "  label: Low : 100\n", "  label: High : 134\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(MakeNetCDFRasterLayerRun, FailuresAreReportedWithTheirReasonAndMakeNoLayer) {
    // The added ending makes the path end in ".json.nc", which the reason expected for this case
    // refers to. TearDown does not know this file, so the test removes it itself.
    const std::string notNetCDF = map_ + ".nc";
    std::FILE* text = std::fopen(notNetCDF.c_str(), "w");
    ASSERT_TRUE(text);
    std::fputs("just text\n", text);
    std::fclose(text);
    struct Case {
        const char* what;
        std::string path;
        std::vector<std::pair<LONG, std::u16string>> texts;
        // Level and number, in the order AllMessages returns them.
        std::pair<LONG, LONG> message;
        const char* reason;  // a part of another message's text
    };
    // The cases differ in where the request breaks down: opening the file, finding a dimension
    // value, or using a dimension as an axis. Depth has indexes 0 to 2, so "depth 3" by index is
    // just past the end. The text "%x%" must be looked up literally and reported as a value the
    // file lacks.
    const Case cases[] = {
        {"an input that does not open",
         Fixture("missing.nc"),
         {{Tool::kVariable, u"temp"}, {Tool::kXDimension, u"lon"}, {Tool::kYDimension, u"lat"}},
         {100, 271},
         "missing.nc"},
        {"an input that is not NetCDF",
         notNetCDF,
         {{Tool::kVariable, u"temp"}, {Tool::kXDimension, u"lon"}, {Tool::kYDimension, u"lat"}},
         {100, 271},
         ".json.nc\" as NetCDF"},
        {"an index past the end",
         Fixture("latlon_time_depth.nc"),
         {{Tool::kDimensionValues, u"depth 3"}, {Tool::kValueSelectionMethod, u"BY_INDEX"}},
         {100, 238},
         "(0 to 2)"},
        {"a value the file does not have",
         Fixture("latlon_time_depth.nc"),
         {{Tool::kDimensionValues, u"depth 11"}},
         {100, 238},
         "has no value \"11\""},
        {"a value left to the host",
         Fixture("latlon_time_depth.nc"),
         {{Tool::kDimensionValues, u"depth %x%"}},
         {100, 238},
         "has no value \"%x%\""},
        {"an x the variable does not have",
         Fixture("latlon_time_depth.nc"),
         {{Tool::kXDimension, u"level"}},
         {100, 2073},
         "\"level\" is not a dimension"},
        {"an unevenly spaced y",
         Fixture("uneven_axes.nc"),
         {{Tool::kVariable, u"uneven"}, {Tool::kXDimension, u"lon"}, {Tool::kYDimension, u"ulat"}},
         {100, 2073},
         "variable \"ulat\" is unevenly spaced: steps 1 and 2 at index 2 differ by more than the tolerance"},
        {"an x whose steps differ",
         Fixture("refused_axes.nc"),
         {{Tool::kVariable, u"uneven"}, {Tool::kXDimension, u"lon"}, {Tool::kYDimension, u"lat"}},
         {100, 2073},
         "dimension \"lon\" cannot be the x or y of a raster: its coordinate variable \"lon\" is unevenly "
         "spaced: steps 0.5 and 0.75 at index 3 differ by more than the tolerance 0.000585"},
        {"an x of fill values only",
         Fixture("refused_axes.nc"),
         {{Tool::kVariable, u"unfilled"}, {Tool::kXDimension, u"flon"}, {Tool::kYDimension, u"lat"}},
         {100, 2073},
         "its coordinate variable \"flon\" holds only fill values (-999)"},
        {"an x with a fill value among its numbers",
         Fixture("refused_axes.nc"),
         {{Tool::kVariable, u"gap"}, {Tool::kXDimension, u"plon"}, {Tool::kYDimension, u"lat"}},
         {100, 2073},
         "its coordinate variable \"plon\" holds the fill value 9.96921e+36 at index 1"},
    };
    for (const auto& c : cases) {
        ToolRun run = Execute(c.path, c.texts);
        EXPECT_TRUE(FAILED(run.result)) << c.what;
        const auto all = AllMessages(run.messages.Get());
        // The exact pair of level and number must be present, but other messages may accompany it.
        // The reason is then sought in the joined text of all messages, since it may stand in a
        // different one.
        EXPECT_NE(std::find(all.begin(), all.end(), c.message), all.end()) << c.what;
        const std::string texts = AllMessageTexts(run.messages.Get());
        EXPECT_NE(texts.find(c.reason), std::string::npos) << c.what << "\n" << texts;
        EXPECT_FALSE(OutputLayer(run.values.Get())) << c.what;
    }
    std::filesystem::remove(notNetCDF);
}

}  // namespace
