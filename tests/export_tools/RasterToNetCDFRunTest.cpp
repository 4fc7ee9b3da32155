// "RasterToNetCDF" run by ncgp on GeoTIFFs made with gdal_translate and on a tile index made with gdaltindex.
// The output is checked with GDAL's own reading of it (gdalinfo, gdalsrsinfo, cells as XYZ text) against
// the input's, and with ncdump for what GDAL does not show (names, units, fill value, compression).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/export_tools/ExportScratch.h"

namespace {

using export_test::Outcome;
using export_test::RasterSpec;
using export_test::Scratch;
using nlohmann::json;

// Writes small rasters with known cells, exports them, and compares GDAL's reading of the output
// with its reading of the input. Ramp supplies cells that differ from one another, so a swapped
// row, column or band shows up as a different text. The parameterised run covers data types,
// projections, band counts and compression, and the later tests pin down names, coordinate values,
// stacking of tiles, refusals and the handling of the output file. Each test works in its own
// scratch folder, where relative file names on the command line are resolved.
std::vector<double> Ramp(int count, double start, double step) {
    std::vector<double> cells;
    for (int i = 0; i < count; ++i) cells.push_back(start + i * step);
    return cells;
}

struct RasterCase {
    const char* name;
    RasterSpec spec;
    std::vector<std::string> arguments;  // after input and output
    const char* ncType;                  // the variable's type as ncdump shows it
    const char* dimensions;              // the variable's dimensions as ncdump shows them
    // The expected deflate level; 0 means that the header must show no deflate setting at all.
    int level;
};

// Cases show by name in test lists.
void PrintTo(const RasterCase& c, std::ostream* out) {
    *out << c.name;
}

// The cell count has to be width times height times bands, as in 6 x 4 x 3 = 72. Six numbers give
// the grid in GDAL's order: left edge, cell width, rotation, top edge, rotation, cell height,
// negative for rows running south. The byte ramp ends at 31 x 7 = 217, inside its type, and starts
// at 0, so its first cell is no-data without being set by hand.
std::vector<RasterCase> Cases() {
    RasterSpec geographic{
        7, 5, 1, "Float32", "EPSG:4326", {10, 0.5, 0, 50, 0, -0.25}, "-9999", Ramp(35, 0, 1.5)};
    geographic.cells[3] = -9999;
    RasterSpec projected{
        6, 4, 3, "Int16", "EPSG:32633", {500000, 30, 0, 5000000, 0, -30}, "-32768", Ramp(72, -30, 7)};
    // Cells are stored band after band with 24 to a band, so index 40 is in the second band, in
    // its third row and fifth column.
    projected.cells[40] = -32768;
    RasterSpec lambert{
        5, 3, 1, "Float64", "EPSG:3035", {4000000, 1000, 0, 3000000, 0, -1000}, "", Ramp(15, 0.25, 0.5)};
    RasterSpec bytes{4, 4, 2, "Byte", "EPSG:3857", {0, 100, 0, 400, 0, -100}, "0", Ramp(32, 0, 7)};
    return {
        {"geographic_one_band_nodata", geographic, {"compression_level=1"}, "float", "(lat, lon)", 1},
        {"projected_three_bands",
         projected,
         {"compression_level=5", "variable=heights", "variable_units=m"},
         "short",
         "(band, y, x)",
         5},
        {"lambert_azimuthal_no_nodata", lambert, {}, "double", "(y, x)", 0},
        {"mercator_bytes_renamed_dimensions",
         bytes,
         {"x_dimension=easting", "y_dimension=northing", "band_dimension=layer", "compression_level=9"},
         "ubyte",
         "(layer, northing, easting)",
         9},
    };
}

class RasterToNetCDFRun : public ::testing::TestWithParam<RasterCase> {};

// With exceptions turned off, output that is not JSON gives a discarded value instead of throwing,
// and the status check reports the failed command.
json Info(const Scratch& scratch, const std::string& path) {
    const Outcome info = scratch.Shell("gdalinfo -json " + export_test::Quoted(path));
    EXPECT_EQ(info.status, 0) << info.All();
    return json::parse(info.out, nullptr, false);
}

TEST_P(RasterToNetCDFRun, GdalReadsTheSameCellsGridAndSpatialReference) {
    const RasterCase& c = GetParam();
    Scratch scratch;
    const std::string input = scratch.GeoTiff("in.tif", c.spec);
    std::vector<std::string> arguments{"run", "RasterToNetCDF", input, scratch.Path("out.nc")};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Outcome run = scratch.Ncgp(arguments);
    ASSERT_EQ(run.status, 0) << run.All();

    const json in = Info(scratch, input), out = Info(scratch, scratch.Path("out.nc"));
    EXPECT_EQ(in["size"], out["size"]);
    EXPECT_EQ(in["geoTransform"], out["geoTransform"]);
    // Fatal, because the loop uses one index for the bands of both files.
    ASSERT_EQ(in["bands"].size(), out["bands"].size());
    for (std::size_t b = 0; b < in["bands"].size(); ++b) {
        EXPECT_EQ(in["bands"][b]["type"], out["bands"][b]["type"]);
        // Without a no-data value GDAL takes NetCDF's default fill as one, which no cell of these inputs
        // holds.
        if (!c.spec.noData.empty()) {
            EXPECT_EQ(in["bands"][b]["noDataValue"], out["bands"][b]["noDataValue"]);
        }
        const std::string band = " -b " + std::to_string(b + 1) + " ";
        // The XYZ format prints the position and value of every cell in order, so comparing the
        // texts checks the coordinates and the row order along with the data. GDAL counts bands
        // from 1, hence b + 1.
        const Outcome a = scratch.Shell("gdal_translate -q -of XYZ" + band + "in.tif /vsistdout/");
        const Outcome o = scratch.Shell("gdal_translate -q -of XYZ" + band + "out.nc /vsistdout/");
        EXPECT_EQ(a.out, o.out) << "band " << b + 1;
        // If both commands failed, their empty outputs would match.
        EXPECT_FALSE(o.out.empty());
    }
    const Outcome srsIn = scratch.Shell("gdalsrsinfo -o wkt1 in.tif"),
                  srsOut = scratch.Shell("gdalsrsinfo -o wkt1 out.nc");
    EXPECT_EQ(srsIn.out, srsOut.out);

    // The -s option adds ncdump's special attributes, among them _DeflateLevel, which an ordinary
    // header listing does not show.
    const std::string header = scratch.Shell("ncdump -h -s out.nc").out;
    EXPECT_NE(header.find(std::string(c.ncType) + " "), std::string::npos) << header;
    EXPECT_NE(header.find(c.dimensions), std::string::npos) << header;
    EXPECT_NE(header.find(":Conventions = \"CF-1.8\""), std::string::npos);
    EXPECT_NE(header.find("grid_mapping = \"crs\""), std::string::npos);
    EXPECT_NE(header.find("crs:crs_wkt"), std::string::npos);
    if (c.level > 0) {
        EXPECT_NE(header.find("_DeflateLevel = " + std::to_string(c.level) + " ;"), std::string::npos)
            << header;
    } else {
        EXPECT_EQ(header.find("_DeflateLevel"), std::string::npos) << header;
    }
    // Holds in both directions: a fill value is written when the input has a no-data value, and is
    // absent when it has none.
    EXPECT_EQ(header.find("_FillValue") != std::string::npos, !c.spec.noData.empty()) << header;
}

INSTANTIATE_TEST_SUITE_P(Inputs, RasterToNetCDFRun, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Coordinates are cell centres: the top edge is 50 and rows are 2 high, giving 49 and 47, and the
// left edge is 10 with columns 1 wide, giving 10.5 onwards. No variable name is given, so the
// variable is called "in" after the input file.
TEST(RasterToNetCDFNames, GeographicAxesAreLonLatInDegreesAndYRunsAsStored) {
    Scratch scratch;
    RasterSpec spec{3, 2, 1, "Float32", "EPSG:4326", {10, 1, 0, 50, 0, -2}, "", {1, 2, 3, 4, 5, 6}};
    scratch.GeoTiff("in.tif", spec);
    ASSERT_EQ(scratch.Ncgp({"run", "RasterToNetCDF", "in.tif", "out.nc", "variable_units=K"}).status, 0);
    const std::string dump = scratch.Shell("ncdump out.nc").out;
    EXPECT_NE(dump.find("lon:units = \"degrees_east\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("lat:units = \"degrees_north\""), std::string::npos);
    EXPECT_NE(dump.find("lat:axis = \"Y\""), std::string::npos);
    EXPECT_NE(dump.find("in:units = \"K\""), std::string::npos);
    // Rows north first, as the GeoTIFF stores them: the coordinates fall.
    EXPECT_EQ(export_test::NcdumpValues(dump, "lat"), "49,47");
    EXPECT_EQ(export_test::NcdumpValues(dump, "lon"), "10.5,11.5,12.5");
    EXPECT_EQ(export_test::NcdumpValues(dump, "in"), "1,2,3,4,5,6");
}

// With four cells to a band, the second band of the ramp holds 4 to 7. The result has no band
// dimension, since only one band is written.
TEST(RasterToNetCDFNames, OneBandOfARasterIsWrittenAlone) {
    Scratch scratch;
    RasterSpec spec{2, 2, 3, "Int16", "EPSG:32633", {500000, 30, 0, 5000000, 0, -30}, "", Ramp(12, 0, 1)};
    scratch.GeoTiff("in.tif", spec);
    const Outcome run = scratch.Ncgp({"run", "RasterToNetCDF", scratch.Path("in.tif") + "/Band_2", "out.nc"});
    ASSERT_EQ(run.status, 0) << run.All();
    const std::string dump = scratch.Shell("ncdump out.nc").out;
    EXPECT_NE(dump.find("short in(y, x)"), std::string::npos) << dump;
    EXPECT_EQ(export_test::NcdumpValues(dump, "in"), "4,5,6,7");
}

// The ramp runs from 2 to 27.5 and one cell is set to the no-data value. If that mark were lost on
// the way, the layer's minimum would be -9999 instead of 2. The map file carries the layer from
// the first command to the second.
TEST(RasterToNetCDFRoundTrip, ARasterLayerOfTheOutputHasTheInputsStatistics) {
    Scratch scratch;
    RasterSpec spec{7, 5, 1, "Float32", "EPSG:4326", {10, 0.5, 0, 50, 0, -0.25}, "-9999", Ramp(35, 2, 0.75)};
    spec.cells[8] = -9999;
    scratch.GeoTiff("in.tif", spec);
    ASSERT_EQ(scratch.Ncgp({"run", "RasterToNetCDF", "in.tif", "out.nc"}).status, 0);
    ASSERT_EQ(
        scratch.Ncgp({"--map", "map.json", "run", "MakeNetCDFRasterLayer", "out.nc", "in", "lon", "lat"})
            .status,
        0);
    const Outcome shown = scratch.Ncgp({"--map", "map.json", "show", "in_Layer"});
    const Outcome gdal = scratch.Shell("gdalinfo -stats in.tif");
    // Reads the number after "key="; stod stops at the end of the line's number, so the rest of
    // the output does no harm.
    auto statistic = [&](const std::string& key) {
        const std::size_t at = gdal.out.find(key + "=");
        return std::stod(gdal.out.substr(at + key.size() + 1));
    };
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "statistics: minimum %g, maximum %g, mean %g, standard deviation %g",
                  statistic("STATISTICS_MINIMUM"), statistic("STATISTICS_MAXIMUM"),
                  statistic("STATISTICS_MEAN"), statistic("STATISTICS_STDDEV"));
    EXPECT_NE(shown.out.find(expected), std::string::npos) << shown.All() << "\nexpected " << expected;
}

// The dates run in a different order from the index, so the expected cells come out only if the
// tiles are sorted by date. Each tile's values start at ten times its number, which shows where it
// ended up.
TEST(RasterToNetCDFCatalog, TheTilesAreStackedAlongTheirDateAsCFTime) {
    Scratch scratch;
    for (int t = 0; t < 3; ++t) {
        RasterSpec spec{3, 2, 1, "Float32", "EPSG:4326", {10, 1, 0, 50, 0, -1}, "-1", Ramp(6, t * 10, 1)};
        scratch.GeoTiff("tile" + std::to_string(t) + ".tif", spec);
    }
    ASSERT_EQ(scratch.Shell("gdaltindex index.shp tile0.tif tile1.tif tile2.tif").status, 0);
    // The column must exist before it can be filled, so the two commands are chained. The update
    // needs the SQLite dialect for CASE, and there "index" is a keyword and must be quoted. The
    // SQL holds single quotes of its own, so the shell argument uses double quotes with the inner
    // ones escaped.
    const Outcome dated = scratch.Shell(
        "ogrinfo -q index.shp -sql 'ALTER TABLE index ADD COLUMN obs_date date' && "
        "ogrinfo -q -dialect SQLite index.shp -sql \"UPDATE \\\"index\\\" SET obs_date = CASE location "
        "WHEN 'tile0.tif' THEN '2024-01-03' WHEN 'tile1.tif' THEN '2024-01-01' ELSE '2024-01-02' END\"");
    ASSERT_EQ(dated.status, 0) << dated.All();
    const Outcome run = scratch.Ncgp({"run", "RasterToNetCDF", "index.shp", "out.nc", "variable=sst",
                                      "fields_to_dimensions=obs_date time"});
    ASSERT_EQ(run.status, 0) << run.All();
    const std::string dump = scratch.Shell("ncdump out.nc").out;
    EXPECT_NE(dump.find("float sst(time, lat, lon)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("time:units = \"days since 1970-01-01 00:00:00\""), std::string::npos);
    EXPECT_NE(dump.find("time:calendar = \"standard\""), std::string::npos);
    EXPECT_EQ(export_test::NcdumpValues(dump, "time"), "19723,19724,19725");
    // 2024-01-01 is tile1, then tile2, then tile0.
    EXPECT_EQ(export_test::NcdumpValues(dump, "sst"), "10,11,12,13,14,15,20,21,22,23,24,25,0,1,2,3,4,5");
    const Outcome times = scratch.Shell("ncdump -t -v time out.nc");
    EXPECT_NE(times.out.find("\"2024-01-01\", \"2024-01-02\", \"2024-01-03\""), std::string::npos)
        << times.out;
}

// Both tiles get run = 1, so they claim the same place along the only dimension field. Their cells
// differ, so choosing either one would lose data.
TEST(RasterToNetCDFCatalog, TwoTilesWithTheSameDimensionValuesAreRefusedWithoutAFile) {
    Scratch scratch;
    for (int t = 0; t < 2; ++t)
        scratch.GeoTiff(
            "tile" + std::to_string(t) + ".tif",
            RasterSpec{2, 2, 1, "Float32", "EPSG:4326", {10, 1, 0, 50, 0, -1}, "", Ramp(4, t, 1)});
    ASSERT_EQ(scratch
                  .Shell("gdaltindex index.shp tile0.tif tile1.tif && ogrinfo -q index.shp -sql "
                         "'ALTER TABLE index ADD COLUMN run integer' && "
                         "ogrinfo -q -dialect SQLite index.shp -sql 'UPDATE \"index\" SET run = 1'")
                  .status,
              0);
    const Outcome run =
        scratch.Ncgp({"run", "RasterToNetCDF", "index.shp", "out.nc", "fields_to_dimensions=run"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.All().find("same dimension values"), std::string::npos) << run.All();
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("out.nc")));
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;  // after "run RasterToNetCDF"
    const char* parameter;               // named in the message; null: none required
    const char* text;                    // a part of the message
};

// Cases show by name in test lists.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class RasterToNetCDFRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RasterToNetCDFRefusal, ExitsOneNamingTheProblemAndLeavesNoFile) {
    const RefusalCase& c = GetParam();
    Scratch scratch;
    scratch.GeoTiff("in.tif",
                    RasterSpec{2, 2, 1, "Float32", "EPSG:4326", {10, 1, 0, 50, 0, -1}, "", Ramp(4, 0, 1)});
    // Serves two cases: as an input that is no raster, and as a file standing where the output
    // path needs a folder.
    scratch.WriteText("table.csv", "a,b\n1,2\n");
    std::filesystem::create_directories(scratch.Folder() / "locked");
    // Without write permission no file can be created in the folder, while read and execute still
    // let the test list it afterwards.
    std::filesystem::permissions(scratch.Folder() / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::vector<std::string> before = scratch.Files();
    std::vector<std::string> arguments{"run", "RasterToNetCDF"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // Permission bits do not stop root, so the export would succeed and the case could not show a
    // refusal.
    if (std::string(c.name) == "unwritable_folder" && geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    const Outcome run = scratch.Ncgp(arguments);
    EXPECT_EQ(run.status, 1) << run.All();
    if (c.parameter) {
        EXPECT_NE(run.All().find(c.parameter), std::string::npos) << run.All();
    }
    EXPECT_NE(run.All().find(c.text), std::string::npos) << run.All();
    EXPECT_EQ(scratch.Files(), before);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Folder() / "locked"));
}

// A null parameter, as for unwritable_folder, asks only for the text, here the folder's name. The
// level case uses 12, past the upper end of the range from 0 to 9.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RasterToNetCDFRefusal,
    ::testing::ValuesIn(std::vector<RefusalCase>{
        {"not_a_raster", {"table.csv", "out.nc"}, "in_raster", "is not a raster"},
        {"unknown_units",
         {"in.tif", "out.nc", "variable_units=furlongs_per_fortnightish"},
         "variable_units",
         "not known"},
        {"name_netcdf_refuses", {"in.tif", "out.nc", "x_dimension=a/b"}, "x_dimension", "as a name"},
        {"unwritable_folder", {"in.tif", "locked/out.nc"}, nullptr, "locked"},
        {"folder_is_a_file", {"in.tif", "table.csv/out.nc"}, "out_netCDF_file", "does not exist"},
        {"level_outside_range", {"in.tif", "out.nc", "compression_level=12"}, "compression_level", "0 to 9"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// The existing file is plain text, so both outcomes can be told apart: a refused run leaves the
// word "kept", and after a replacement ncdump can open the file, which it could not do with the
// text.
TEST(RasterToNetCDFOutput, AnExistingOutputIsReplacedOnlyWithOverwrite) {
    Scratch scratch;
    scratch.GeoTiff("in.tif",
                    RasterSpec{2, 2, 1, "Float32", "EPSG:4326", {10, 1, 0, 50, 0, -1}, "", Ramp(4, 0, 1)});
    scratch.WriteText("out.nc", "kept");
    EXPECT_EQ(scratch.Ncgp({"run", "RasterToNetCDF", "in.tif", "out.nc"}).status, 1);
    EXPECT_EQ(scratch.Shell("cat out.nc").out, "kept");
    EXPECT_EQ(scratch.Ncgp({"--overwrite", "run", "RasterToNetCDF", "in.tif", "out.nc"}).status, 0);
    EXPECT_EQ(scratch.Shell("ncdump -h out.nc").status, 0);
}

// Only the last extension is exchanged, so a.b.tif becomes a.b.nc and not a.nc. A name already
// ending in .nc stays as typed, and one without an extension gains it.
TEST(RasterToNetCDFOutput, AnOutputTypedWithAnotherExtensionTakesNcInPlaceOfTheLastOne) {
    Scratch scratch;
    scratch.GeoTiff("in.tif",
                    RasterSpec{2, 2, 1, "Float32", "EPSG:4326", {10, 1, 0, 50, 0, -1}, "", Ramp(4, 0, 1)});
    EXPECT_EQ(scratch.Ncgp({"run", "RasterToNetCDF", "in.tif", "a.b.tif"}).status, 0);
    EXPECT_EQ(scratch.Ncgp({"run", "RasterToNetCDF", "in.tif", "run.final.nc"}).status, 0);
    EXPECT_EQ(scratch.Ncgp({"run", "RasterToNetCDF", "in.tif", "plain"}).status, 0);
    EXPECT_EQ(scratch.Files(), (std::vector<std::string>{"a.b.nc", "in.tif", "plain.nc", "run.final.nc"}));
}

TEST(RasterToNetCDFOutput, AnInterruptedExportLeavesNoFile) {
    Scratch scratch;
    const int side = 3000;
    RasterSpec spec{side, side, 2, "Float32", "EPSG:4326", {0, 0.01, 0, 60, 0, -0.01}, "", {}};
    // The 18 million cells hold scattered values, which give deflate little repetition to work
    // with and keep a level 9 export busy long enough to be interrupted. The values stay below
    // 100003, which Float32 holds exactly.
    spec.cells.resize(static_cast<std::size_t>(side) * side * 2);
    for (std::size_t i = 0; i < spec.cells.size(); ++i)
        spec.cells[i] = static_cast<double>((i * 2654435761u) % 100003);
    scratch.GeoTiff("big.tif", spec);
    // Registered first, so that the only temporary file of the run (".ncgp-" and six characters) is the
    // export's: the interrupt comes while the file is being written.
    ASSERT_EQ(scratch.Ncgp({"list"}).status, 0);
    // The loop waits for the temporary file, so the signal is sent once writing has begun. A shell
    // without job control starts background commands with SIGINT ignored, so the interrupt works
    // only on a program that installs its own handler. The exit status is echoed because the
    // shell's own status would be that of its last command.
    const Outcome run = scratch.Shell("NCGP_REGISTRY=.registry.json " + export_test::Quoted(NCGP_EXECUTABLE) +
                                      " run RasterToNetCDF big.tif out.nc compression_level=9 & pid=$!; "
                                      "while ! ls .ncgp-* >/dev/null 2>&1; do sleep 0.01; done; "
                                      "kill -INT $pid; wait $pid; echo status=$?");
    // A run that finished before the signal arrived would print status=0 and fail here, so the
    // file check below cannot pass for an export that was never interrupted.
    EXPECT_EQ(run.out.find("status=0"), std::string::npos) << run.All();
    EXPECT_EQ(scratch.Files(), std::vector<std::string>{"big.tif"}) << run.All();
}

}  // namespace
