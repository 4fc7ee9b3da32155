/*
 * Builds raster datasets from netCDF variables and compares their pixels, georeferencing and
 * errors with values read directly from the file. Define fills a layer definition, Setter fixes
 * positions along the remaining dimensions, Create asks the workspace for the dataset and ReadAll
 * fetches a band. Rows must come out north first whichever way the file stores y, so expected
 * values pass through NorthFirst. Most settings are only checked at creation, which is why the
 * refusals are tested through Create.
 */
#include <cmath>

#include "platform/gp/DatasetCreator.h"
#include "platform/gp/DatasetNames.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/NetCDFBoundary.h"
#include "platform/runtime/Variant.h"
#include "tests/netcdf/NetCDFTestSupport.h"

namespace {
// Both are kept together because the dataset is made by calling the workspace with the definition.
struct Layer {
    ComPtr<INetCDFWorkspace> workspace;
    ComPtr<ILayerDefinition> definition;
};

// The variable text may end in " = n" to choose the cell registration, and an empty band name
// means no band dimension. An unknown variable or dimension is not reported here: the setters'
// results are not looked at, and the error shows up in Create.
Layer Define(const char* fixture, const char* variableText, const char* x, const char* y,
             const char* band = "") {
    Layer layer;
    layer.workspace = OpenWorkspace(fixture);
    EXPECT_TRUE(layer.workspace);
    EXPECT_EQ(AfCreateInstance(CLSID_NetCDFRasterLayerDefinition, layer.definition.Put()), S_OK);
    auto dataset = ComPtr<IDataset>::QueryFrom(layer.workspace);
    ComPtr<IName> name;
    EXPECT_EQ(dataset->GetNameObject(name.Put()), S_OK);
    // Here the data source is the workspace's name object; other tests pass the workspace itself,
    // and both are accepted.
    EXPECT_EQ(layer.definition->SetDataSource(ComPtr<IDataSourceName>::QueryFrom(name).Get()), S_OK);
    auto settings = ComPtr<INetCDFRasterSettings>::QueryFrom(layer.definition);
    settings->SetVariable(B(variableText));
    settings->SetXDimension(B(x));
    settings->SetYDimension(B(y));
    settings->SetBandDimension(B(band));
    return layer;
}

// On an expected failure the out-pointer must stay empty, and callers then ignore what is
// returned. The last error text is added to the message when the result differs from the expected
// one.
ComPtr<IRasterDatasetA> Create(const Layer& layer, HRESULT expected = S_OK) {
    auto creator = ComPtr<IDatasetCreator>::QueryFrom(layer.workspace);
    ComPtr<IDataset> dataset;
    EXPECT_EQ(creator->CreateDataset(B("layer"), layer.definition.Get(), dataset.Put()), expected)
        << LastNetCDFError();
    if (FAILED(expected)) {
        EXPECT_FALSE(dataset);
    }
    return ComPtr<IRasterDatasetA>::QueryFrom(dataset);
}

// The static pointer keeps the interface alive after the return, so callers can use the raw
// pointer without releasing it. The next call replaces it: use the result at once and don't store
// it. It also holds a reference to the last layer's definition until then.
IDimensionValueSetter* Setter(const Layer& layer) {
    static ComPtr<IDimensionValueSetter> setter;
    setter = ComPtr<IDimensionValueSetter>::QueryFrom(layer.definition);
    return setter.Get();
}

// Reads a whole band into one buffer as 32-bit floats, whatever the raster's own pixel type, so it
// is meant for small grids. The byte count passed along is the size of the buffer.
std::vector<float> ReadAll(IRasterDatasetA* raster, LONG band = 0) {
    LONG columns = 0, rows = 0, bands = 0;
    raster->GetSize(&columns, &rows, &bands);
    std::vector<float> pixels(static_cast<size_t>(columns * rows));
    EXPECT_EQ(raster->ReadBlock(band, 0, 0, columns, rows, RasterPixelFloat32, pixels.data(),
                                static_cast<ULONG>(pixels.size() * sizeof(float))),
              S_OK)
        << LastNetCDFError();
    return pixels;
}

// The file's rows in north-first order, read independently.
std::vector<float> NorthFirst(std::vector<double> fileRows, size_t columns, bool flip) {
    std::vector<float> out(fileRows.size());
    // The row count follows from the number of values. With 4 rows and flip set, output row 0
    // takes file row 3 and output row 3 takes file row 0.
    const size_t rows = fileRows.size() / columns;
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < columns; ++c)
            out[r * columns + c] = static_cast<float>(fileRows[(flip ? rows - 1 - r : r) * columns + c]);
    return out;
}
}  // namespace

TEST(NetCDFRasterDataset, LatLonGridFlipsSouthToNorthAndHoldsFixedIndexes) {
    Layer layer = Define("latlon_time_depth.nc", "temp = 0", "lon", "lat");
    ASSERT_EQ(Setter(layer)->SetValue(B("time"), Variant(u"2000-02-29T06:00:00").Get()), S_OK);
    ASSERT_EQ(Setter(layer)->SetIndex(B("depth"), 1), S_OK);
    auto raster = Create(layer);
    ASSERT_TRUE(raster);
    LONG columns = 0, rows = 0, bands = 0;
    raster->GetSize(&columns, &rows, &bands);
    EXPECT_EQ(columns, 5);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(bands, 1);
    // The start {2, 1, 0, 0} repeats the two choices above: the time text is entry 2 and the depth
    // index is 1. The count then takes all 4 latitudes and 5 longitudes.
    const auto expected =
        NorthFirst(ReadDirect("latlon_time_depth.nc", "temp", {2, 1, 0, 0}, {1, 1, 4, 5}), 5, true);
    EXPECT_EQ(ReadAll(raster.Get()), expected);
    // The digits of 2130 match the indexes time 2, depth 1, lat 3 and lon 0, so the first pixel
    // comes from the last latitude in the file.
    EXPECT_EQ(ReadAll(raster.Get())[0], 2130.f);  // row 0 is the northern edge (lat 30)

    double noData = 0;
    EXPECT_EQ(raster->GetNoDataValue(&noData), S_OK);
    EXPECT_EQ(noData, -9999.0);
    BString wkt;
    raster->GetSpatialReference(&wkt);
    EXPECT_NE(wkt.Utf8().find("WGS 84"), std::string::npos);
    LONG type = 0;
    raster->GetPixelType(&type);
    EXPECT_EQ(type, RasterPixelFloat32);
}

// The number tells which point of a cell its coordinate marks. The first longitude is 100 with a
// step of 2.5, the northernmost latitude 30 with a step of 20. For 0 it is the centre: west 100 -
// 1.25 = 98.75, north 30 + 10 = 40. For 1 it is the lower left corner, so north is 30 + 20 = 50;
// for 2 the upper left, so north is 30. Without a number, 0 applies.
TEST(NetCDFRasterDataset, GeoTransformFollowsTheCellRegistration) {
    struct Case {
        const char* registration;
        double west, north;
    } cases[] = {{"temp = 0", 98.75, 40}, {"temp = 1", 100, 50}, {"temp = 2", 100, 30}, {"temp", 98.75, 40}};
    for (const Case& c : cases) {
        auto raster = Create(Define("latlon_time_depth.nc", c.registration, "lon", "lat"));
        ASSERT_TRUE(raster);
        // Element 0 is the west edge, 1 the cell width, 3 the north edge and 5 the cell height,
        // negative because rows run southwards.
        double t[6] = {};
        raster->GetGeoTransform(t);
        EXPECT_DOUBLE_EQ(t[0], c.west) << c.registration;
        EXPECT_DOUBLE_EQ(t[1], 2.5);
        EXPECT_DOUBLE_EQ(t[3], c.north) << c.registration;
        EXPECT_DOUBLE_EQ(t[5], -20);
    }
    // An unknown registration is refused when the dataset is made, not replaced by the default.
    Create(Define("latlon_time_depth.nc", "temp = 7", "lon", "lat"), E_INVALIDARG);
}

TEST(NetCDFRasterDataset, ProjectedGridWithGridMapping) {
    auto raster = Create(Define("projected_grid_mapping.nc", "elevation = 0", "x", "y"));
    ASSERT_TRUE(raster);
    double t[6] = {};
    // The edges lie half a cell of 1000 outside the outer centres: the northernmost y is 5002000,
    // so the north edge is 5002500.
    raster->GetGeoTransform(t);
    EXPECT_DOUBLE_EQ(t[0], 499500);
    EXPECT_DOUBLE_EQ(t[1], 1000);
    EXPECT_DOUBLE_EQ(t[3], 5002500);
    EXPECT_DOUBLE_EQ(t[5], -1000);
    BString wkt;
    raster->GetSpatialReference(&wkt);
    for (const char* part : {"PROJECTION[\"Transverse_Mercator\"]", "PARAMETER[\"central_meridian\",9]",
                             "PARAMETER[\"scale_factor\",0.9996]", "PARAMETER[\"false_easting\",500000]",
                             "SPHEROID[\"WGS 84\",6378137,298.257223563]", "UNIT[\"metre\",1]"})
        EXPECT_NE(wkt.Utf8().find(part), std::string::npos) << part << " in " << wkt.Utf8();
    const auto expected =
        NorthFirst(ReadDirect("projected_grid_mapping.nc", "elevation", {0, 0}, {3, 4}), 4, true);
    EXPECT_EQ(ReadAll(raster.Get()), expected);

    // A variable that brings its own WKT gets that text back unchanged, even one as incomplete as
    // this; nothing is built from grid mapping parameters.
    auto own = Create(Define("projected_grid_mapping.nc", "with_wkt", "x", "y"));
    own->GetSpatialReference(&wkt);
    EXPECT_EQ(wkt.Utf8(), "PROJCS[\"test own text\"]");
}

TEST(NetCDFRasterDataset, NorthToSouthGridIsNotFlippedAndPackedValuesAreUnpacked) {
    auto raster = Create(Define("north_to_south.nc", "packed", "longitude", "latitude"));
    ASSERT_TRUE(raster);
    double t[6] = {};
    raster->GetGeoTransform(t);
    EXPECT_DOUBLE_EQ(t[0], -15);
    EXPECT_DOUBLE_EQ(t[3], 65);
    LONG type = 0;
    raster->GetPixelType(&type);
    // Unpacking applies a scale and an offset, so the raster offers doubles and not the stored
    // type.
    EXPECT_EQ(type, RasterPixelFloat64);
    std::vector<double> raw = ReadDirect("north_to_south.nc", "packed", {0, 0}, {3, 4});
    for (double& v : raw) v = v * 0.5 + 10;
    EXPECT_EQ(ReadAll(raster.Get()), NorthFirst(raw, 4, false));
    double noData = 0;
    EXPECT_EQ(raster->GetNoDataValue(&noData), S_OK);
    // The no-data value is unpacked like the pixels, or it would match none of them: -999 * 0.5 +
    // 10 = -489.5.
    EXPECT_EQ(noData, -999 * 0.5 + 10);
    std::vector<std::int16_t> asShorts(12);
    // The buffer has the right size, 12 pixels of 2 bytes, so the refusal is about the pixel type:
    // these unpacked doubles can be read as floats but not as 16-bit integers.
    EXPECT_EQ(raster->ReadBlock(0, 0, 0, 4, 3, RasterPixelInt16, asShorts.data(), 24), E_INVALIDARG);
}

// x comes before y in this variable, and the band dimension is last: the read is mapped into rows.
TEST(NetCDFRasterDataset, BandDimensionAndTransposedAxes) {
    auto raster = Create(Define("bands.nc", "reflectance", "lon", "lat", "wavelength"));
    ASSERT_TRUE(raster);
    LONG columns = 0, rows = 0, bands = 0;
    raster->GetSize(&columns, &rows, &bands);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(bands, 4);
    const auto all = ReadDirect("bands.nc", "reflectance", {0, 0, 0}, {3, 2, 4});  // [lon][lat][band]
    // A value's place in the file is (lon * 2 + lat) * 4 + band, since lat has 2 entries and band
    // 4. For lon 2, lat 0 and band 3 that is (4 + 0) * 4 + 3 = 19.
    for (LONG band = 0; band < 4; ++band) {
        std::vector<float> expected;
        for (size_t r = 0; r < 2; ++r)      // north first: lat index 1, then 0
            for (size_t c = 0; c < 3; ++c)  // lon
                expected.push_back(
                    static_cast<float>(all[(c * 2 + (1 - r)) * 4 + static_cast<size_t>(band)]));
        EXPECT_EQ(ReadAll(raster.Get(), band), expected) << band;
    }
    std::int32_t one = 0;
    ASSERT_EQ(raster->ReadBlock(3, 2, 1, 1, 1, RasterPixelInt32, &one, sizeof one), S_OK);
    EXPECT_EQ(one, 203);  // lon 2, lat 0 (the south row), band "nir"
}

TEST(NetCDFRasterDataset, EveryIndexIsCheckedBeforeAnyRead) {
    Layer layer = Define("latlon_time_depth.nc", "temp", "lon", "lat");
    // Time has three entries, so 3 is the first index past the end. With a data source set, each
    // bad choice is refused at once.
    EXPECT_EQ(Setter(layer)->SetIndex(B("time"), 3), E_INVALIDARG);
    EXPECT_EQ(Setter(layer)->SetIndex(B("time"), -1), E_INVALIDARG);
    EXPECT_EQ(Setter(layer)->SetIndex(B("nothing"), 0), E_INVALIDARG);
    EXPECT_EQ(Setter(layer)->SetValue(B("time"), Variant(u"1999-01-01").Get()), E_INVALIDARG);
    ComPtr<IStringArray> names;
    Setter(layer)->GetDimensionList(names.Put());
    EXPECT_TRUE(Texts(names.Get()).empty());  // refused choices change nothing

    // Positions set before the data source is known are checked when the dataset is made.
    ComPtr<ILayerDefinition> early;
    ASSERT_EQ(AfCreateInstance(CLSID_NetCDFRasterLayerDefinition, early.Put()), S_OK);
    // Depth has only two entries, but without a data source there is nothing to check 2 against,
    // so it is accepted for now.
    ASSERT_EQ(ComPtr<IDimensionValueSetter>::QueryFrom(early)->SetIndex(B("depth"), 2), S_OK);
    early->SetDataSource(layer.workspace.Get());
    auto settings = ComPtr<INetCDFRasterSettings>::QueryFrom(early);
    settings->SetVariable(B("temp"));
    settings->SetXDimension(B("lon"));
    settings->SetYDimension(B("lat"));
    Create(Layer{layer.workspace, early}, E_INVALIDARG);
    // The error text must name the dimension at fault, since the call that set it succeeded long
    // before.
    EXPECT_NE(LastNetCDFError().find("depth"), std::string::npos);

    // The same layer still works after the refused choices. Time and depth have no position chosen
    // here, and creation doesn't demand one.
    auto raster = Create(layer);
    ASSERT_TRUE(raster);
    float pixels[25] = {};
    // Each window has one fault on a raster of 5 columns, 4 rows and 1 band: band 1, columns 4 to
    // 5, rows 3 to 4, column -1, width 0, and a buffer of 40 bytes where 5 * 4 * 4 = 80 are
    // needed. The array itself is large enough for a full read.
    struct Window {
        LONG band, column, row, width, height;
        ULONG bytes;
    } windows[] = {{1, 0, 0, 1, 1, 4},  {0, 4, 0, 2, 1, 8}, {0, 0, 3, 1, 2, 8},
                   {0, -1, 0, 1, 1, 4}, {0, 0, 0, 0, 1, 4}, {0, 0, 0, 5, 4, 40}};
    for (const Window& w : windows)
        EXPECT_EQ(raster->ReadBlock(w.band, w.column, w.row, w.width, w.height, RasterPixelFloat32, pixels,
                                    w.bytes),
                  E_INVALIDARG);
    // The remaining refusals come from the definition: one dimension for both axes, an unknown
    // variable, an unknown dimension and a text variable.
    Create(Define("latlon_time_depth.nc", "temp", "lon", "lon"), E_INVALIDARG);
    Create(Define("latlon_time_depth.nc", "nothing", "lon", "lat"), E_INVALIDARG);
    Create(Define("latlon_time_depth.nc", "temp", "lon", "nothing"), E_INVALIDARG);
    Create(Define("bands.nc", "wavelength", "wavelength", "nchar"), E_INVALIDARG);
}

TEST(NetCDFRasterDataset, DefinitionOpensItsDatasetAndDatasetKnowsItsWorkspace) {
    Layer layer = Define("latlon_time_depth.nc", "count", "lon", "lat");
    layer.definition->PutName(B("counts"));
    // The definition is itself a name object, so opening it makes the dataset without a call to
    // the workspace's creator.
    auto name = ComPtr<IName>::QueryFrom(layer.definition);
    ComPtr<IUnknown> object;
    ASSERT_EQ(name->Open(object.Put()), S_OK);
    auto dataset = ComPtr<IDataset>::QueryFrom(object);
    ASSERT_TRUE(dataset);
    ComPtr<IUnknown> workspace;
    ASSERT_EQ(dataset->GetWorkspace(workspace.Put()), S_OK);
    EXPECT_TRUE(ComPtr<INetCDFWorkspace>::QueryFrom(workspace));
    auto kind = ComPtr<IRasterDatasetKind>::QueryFrom(object);
    LONG k = 0;
    EXPECT_EQ(kind->GetKind(&k), S_OK);
    EXPECT_EQ(k, 1);
    // The path is followed in both directions: the dataset hands out a raster, and the raster
    // leads back to a dataset.
    auto provider = ComPtr<IRasterProvider>::QueryFrom(object);
    ComPtr<IRaster> raster;
    ASSERT_EQ(provider->GetRaster(raster.Put()), S_OK);
    ComPtr<IRasterDatasetA> again;
    EXPECT_EQ(raster->GetRasterDataset(again.Put()), S_OK);
    EXPECT_TRUE(again);
}

// NetCDF-4: unsigned pixels, a fill value, a south-to-north y in kilometres, and a group the root does not
// show.
TEST(NetCDFRasterDataset, NetCDF4FileWithUnsignedPixels) {
    auto raster = Create(Define("ascending_groups.nc4", "counts", "x", "y"));
    ASSERT_TRUE(raster);
    LONG type = 0;
    raster->GetPixelType(&type);
    EXPECT_EQ(type, RasterPixelUInt16);
    double noData = 0;
    EXPECT_EQ(raster->GetNoDataValue(&noData), S_OK);
    EXPECT_EQ(noData, 65535);
    // The first of the three dimensions is left unset in the definition, and the expected pixels
    // are those at its index 0.
    const auto expected =
        NorthFirst(ReadDirect("ascending_groups.nc4", "counts", {0, 0, 0}, {1, 3, 2}), 2, true);
    EXPECT_EQ(ReadAll(raster.Get()), expected);
    // One column wide and two rows high, so the buffer holds two pixels of 2 bytes. Raster rows 1
    // and 2 are file rows 1 and 0, and the window too must come north first.
    std::uint16_t window[2] = {};
    ASSERT_EQ(raster->ReadBlock(0, 0, 1, 1, 2, RasterPixelUInt16, window, sizeof window), S_OK);
    EXPECT_EQ(window[0], 3);  // rows 1 and 2 from the north: y = 2 and y = 1
    EXPECT_EQ(window[1], 1);

    auto ws = OpenWorkspace("ascending_groups.nc4");
    ComPtr<IStringArray> names;
    ws->GetVariables(names.Put());
    EXPECT_EQ(Texts(names.Get()), (std::vector<std::string>{"y", "x", "time", "counts", "label"}));
    auto helper = MakeHelper();
    BString list, other;
    ASSERT_EQ(helper->GetDimensionValueList(ws.Get(), B("time"), B(", "), &list, &other), S_OK);
    EXPECT_EQ(list.Utf8(), "2020-01-01, 2020-01-01T12:00:00");
}

// Rows wider than the read strip: a south-to-north window is read a few rows at a time and put north first.
TEST(NetCDFRasterDataset, WideSouthToNorthRowsAreReadInStrips) {
    const std::string path = testing::TempDir() + "/wide_rows.nc";
    const size_t rows = 5, columns = 70000;
    int ncid = -1, dims[2], y = -1, v = -1;
    ASSERT_EQ(nc_create(path.c_str(), NC_CLOBBER, &ncid), NC_NOERR);
    nc_def_dim(ncid, "y", rows, &dims[0]);
    nc_def_dim(ncid, "x", columns, &dims[1]);
    // Only y gets a coordinate variable; x has none, so its columns are placed by index.
    nc_def_var(ncid, "y", NC_DOUBLE, 1, &dims[0], &y);
    nc_def_var(ncid, "v", NC_INT, 2, dims, &v);
    // Define mode must end before data can be written to a file of this format.
    ASSERT_EQ(nc_enddef(ncid), NC_NOERR);
    // Rising values make the file run south to north, which is what forces the rows to be turned
    // round.
    const double ys[rows] = {0, 1, 2, 3, 4};
    nc_put_var_double(ncid, y, ys);
    std::vector<int> values(rows * columns);
    // Each value is its own position in the file, so a pixel from a wrong row or column can't
    // match by chance.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i);
    ASSERT_EQ(nc_put_var_int(ncid, v, values.data()), NC_NOERR);
    // Closing writes out what the library still holds; the file is opened again right below.
    ASSERT_EQ(nc_close(ncid), NC_NOERR);

    auto raster = Create(Define(path.c_str(), "v", "x", "y"));
    ASSERT_TRUE(raster);
    std::vector<int> window(3 * columns);
    ASSERT_EQ(raster->ReadBlock(0, 0, 1, static_cast<LONG>(columns), 3, RasterPixelInt32, window.data(),
                                static_cast<ULONG>(window.size() * sizeof(int))),
              S_OK);
    // Mismatches are counted and checked once, since a check per pixel could print up to 210000
    // failures. Window rows 0, 1 and 2 are raster rows 1 to 3, which are file rows 3, 2 and 1:
    // with 5 rows, 5 - 2 - r.
    size_t wrong = 0;
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < columns; ++c)
            wrong += window[r * columns + c] != values[(rows - 2 - r) * columns + c];
    EXPECT_EQ(wrong, 0u);
}

// Two billion rows of indexes are spaced by 1 without listing them (16 GB as numbers).
TEST(NetCDFRasterDataset, AnAxisOfBillionsOfIndexesIsTakenWithoutListingThem) {
    auto raster = Create(Define("huge_index.nc4", "grid", "col", "row"));
    ASSERT_TRUE(raster);
    LONG columns = 0, rows = 0, bands = 0;
    ASSERT_EQ(raster->GetSize(&columns, &rows, &bands), S_OK);
    EXPECT_EQ(columns, 2);
    // Still fits a 32-bit LONG, whose largest value is 2147483647.
    EXPECT_EQ(rows, 2000000000);
    double t[6] = {};
    raster->GetGeoTransform(t);
    EXPECT_DOUBLE_EQ(t[1], 1);
    EXPECT_DOUBLE_EQ(t[5], -1);
    float corner[4] = {};
    // The window is the last two rows at the southern end. Since y grows with the index, they are
    // the first two rows in the file, reached with a row offset of 1999999998.
    EXPECT_EQ(raster->ReadBlock(0, 0, rows - 2, 2, 2, RasterPixelFloat32, corner, sizeof corner), S_OK)
        << LastNetCDFError();
    EXPECT_EQ(corner[0], NC_FILL_FLOAT);  // never written
}

TEST(NetCDFRasterDataset, LongitudesAcrossTheSeamAreUnwrappedAndUnevenAxesAreRefused) {
    auto raster = Create(Define("uneven_axes.nc", "wrapped = 0", "lon", "lat"));
    ASSERT_TRUE(raster);
    double t[6] = {};
    raster->GetGeoTransform(t);
    // A west edge of -12.5 with cells 5 wide puts the first centre at -10, so the longitudes are
    // taken as one even run through 0.
    EXPECT_DOUBLE_EQ(t[0], -12.5);
    EXPECT_DOUBLE_EQ(t[1], 5);
    EXPECT_DOUBLE_EQ(t[3], 13.5);
    EXPECT_DOUBLE_EQ(t[5], -1);

    Create(Define("uneven_axes.nc", "uneven", "lon", "ulat"), E_INVALIDARG);
    // The last error belongs to the latest failure, so it is read straight after the refused
    // creation. It names the coordinate variable, both steps and the index where they differ.
    EXPECT_NE(LastNetCDFError().find("variable \"ulat\" is unevenly spaced: steps 1 and 2 at index 2"),
              std::string::npos)
        << LastNetCDFError();

    // Steps of many thousand turns are unwrapped at once, not one turn at a time: the axis is taken or
    // refused, in no time either way.
    Layer far = Define("uneven_axes.nc", "far", "flon", "lat");
    ComPtr<IDataset> made;
    // Create isn't used because it expects one fixed result, and here success and E_INVALIDARG are
    // both accepted. Any other failure still fails the test.
    const HRESULT farResult = ComPtr<IDatasetCreator>::QueryFrom(far.workspace)
                                  ->CreateDataset(B("far"), far.definition.Get(), made.Put());
    EXPECT_TRUE(farResult == S_OK || farResult == E_INVALIDARG) << farResult;

    ComPtr<INetCDFHelper> helper;
    ASSERT_EQ(AfCreateInstance(CLSID_NetCDFHelper, helper.Put()), S_OK);
    auto workspace = OpenWorkspace("uneven_axes.nc");
    BString coordinate;
    LONG size = 0;
    // The helper's check must agree with creation, so that an axis is not offered and then
    // refused: ulat is turned down here too, and the wrapped longitudes pass.
    EXPECT_EQ(
        helper->CheckXYDimension(workspace.Get(), B("uneven"), B("ulat"), VARIANT_TRUE, &coordinate, &size),
        E_INVALIDARG);
    EXPECT_EQ(
        helper->CheckXYDimension(workspace.Get(), B("wrapped"), B("lon"), VARIANT_TRUE, &coordinate, &size),
        S_OK);
}
