// "FeatureToNetCDF" and "TableToNetCDF" run by ncgp on a GeoPackage of points with z and m and a table, a
// shapefile and a dBASE table, all made by ogr2ogr. The outputs are read back with ncdump and ogrinfo, and
// the point files also with the sampling-geometry reader.

#include <gtest/gtest.h>

#include "platform/dsg/DsgEntry.h"
#include "platform/dsg/DsgFeatureCursor.h"
#include "platform/dsg/Feature.h"
#include "platform/dsg/SpatialFilter.h"
#include "tests/export_tools/ExportScratch.h"

namespace {

using export_test::NcdumpValues;
using export_test::Outcome;
using export_test::Scratch;

// Each test makes its own scratch folder, converts CSV text into a GeoPackage, shapefile or dBASE
// table, and runs an export tool on it. The success tests then compare the ncdump text of the
// output with values worked out from the CSV rows, so a change to a row here changes the expected
// lists further down. Without dimension fields every row takes one place along "obs"; with them
// the rows are spread over a grid of distinct field values. The refusal cases run on the same
// GeoPackage and require that the folder's file list stays as it was.
const char* const kPoints =
    "id,WKT,temp,name,depth,station\n"
    "1,\"POINT ZM (10 50 5 100)\",12.5,alpha,10,1\n"
    "2,\"POINT ZM (11 51 6 200)\",13.5,beta,20,1\n"
    "3,\"POINT ZM (12 52 7 300)\",,gamma,10,2\n";

// Three rows cover only three of the four station and depth pairs: station 2 has no row at depth
// 20, which gives the grid test its empty cell. Station 1 occurs twice, which the refusal of two
// rows in one cell relies on.
const char* const kTable =
    "station,depth,temp,name,day\n"
    "1,10.5,4.25,north,2024-03-01\n"
    "1,20,3.5,north,2024-03-02\n"
    "2,10.5,5,south,2024-03-03\n";

// A GeoPackage holding the points (layer "pts") and a table (layer "readings").
std::string PointsAndTable(const Scratch& scratch) {
    const std::string gpkg = scratch.Vector("data.gpkg", kPoints,
                                            "-f GPKG -nln pts -a_srs EPSG:4326 -nlt POINTZM "
                                            "-oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO");
    scratch.WriteText("readings.csv", kTable);
    // This has to follow the call that makes data.gpkg, because -update adds a layer to a file
    // that already exists. The CSV driver reads columns as text unless AUTODETECT_TYPE is set, and
    // a text column is refused as a dimension.
    const Outcome added = scratch.Shell(
        "ogr2ogr -q -update -f GPKG -nln readings -oo AUTODETECT_TYPE=YES data.gpkg readings.csv");
    // A googletest ASSERT needs a function that returns void, so a failed step is recorded here
    // and the caller still goes on.
    EXPECT_EQ(added.status, 0) << added.All();
    return gpkg;
}

// A row of the field list is a field, then optionally a variable name and units, with semicolons
// between rows. Shape.X and Shape.Y carry no name here and come out as lon and lat because the
// layer is geographic; Shape.M comes out as m.
TEST(FeatureToNetCDFRun, PointsWithZAndMBecomeACFPointFileThatGdalAndTheSamplingReaderRead) {
    Scratch scratch;
    PointsAndTable(scratch);
    const Outcome run =
        scratch.Ncgp({"run", "FeatureToNetCDF", scratch.Path("data.gpkg/pts"),
                      "Shape.X;Shape.Y;Shape.Z z m;Shape.M;temp temperature degC;name label", "out.nc"});
    ASSERT_EQ(run.status, 0) << run.All();
    const std::string dump = scratch.Shell("ncdump out.nc").out;
    EXPECT_NE(dump.find(":featureType = \"point\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("temperature:coordinates = \"lon lat z m\""), std::string::npos);
    EXPECT_NE(dump.find("temperature:units = \"degC\""), std::string::npos);
    EXPECT_NE(dump.find("lon:units = \"degrees_east\""), std::string::npos);
    EXPECT_NE(dump.find("z:units = \"m\""), std::string::npos);
    EXPECT_NE(dump.find("string label(obs)"), std::string::npos);
    EXPECT_EQ(NcdumpValues(dump, "lon"), "10,11,12");
    EXPECT_EQ(NcdumpValues(dump, "lat"), "50,51,52");
    EXPECT_EQ(NcdumpValues(dump, "z"), "5,6,7");
    EXPECT_EQ(NcdumpValues(dump, "m"), "100,200,300");
    // The third point has an empty temp, which is written as the fill value, and ncdump shows that
    // as an underscore.
    EXPECT_EQ(NcdumpValues(dump, "temperature"), "12.5,13.5,_");
    EXPECT_EQ(NcdumpValues(dump, "label"), "\"alpha\",\"beta\",\"gamma\"");

    const Outcome read = scratch.Shell("ogrinfo -q -al out.nc");
    EXPECT_NE(read.out.find("label (String) = beta"), std::string::npos) << read.All();
    EXPECT_NE(read.out.find("temperature (Real) = 13.5"), std::string::npos);
    EXPECT_NE(read.out.find("POINT Z (12 52 7)"), std::string::npos);
    EXPECT_EQ(scratch.Shell("gdalsrsinfo -o wkt1 out.nc").out,
              scratch.Shell("gdalsrsinfo -o wkt1 data.gpkg").out);

    const auto entry = VornDSG::DsgEntry::Open(scratch.Path("out.nc"), nullptr);
    // Fatal on purpose: the static_cast to PointFeature in the loop below is valid only for an
    // entry of points.
    ASSERT_EQ(entry->FeatureType(), VornDSG::ePoint);
    EXPECT_EQ(entry->FeatureCount(), 3);
    EXPECT_TRUE(entry->HasZ());
    auto cursor = entry->OpenCursor(VornDSG::SpatialFilter());
    auto record = cursor->NewRecord();
    std::vector<double> xyz;
    while (cursor->Next(record)) {
        const auto& point = static_cast<const VornDSG::PointFeature&>(*record).wksPointZ;
        xyz.insert(xyz.end(), {point.X, point.Y, point.Z});
    }
    EXPECT_EQ(xyz, (std::vector<double>{10, 50, 5, 11, 51, 6, 12, 52, 7}));
}

// The import is given the renamed variables, temperature and label, so the two queries select
// different column names and only their values can be compared. Sorting by id and by InstanceID
// puts both sides in input order.
TEST(FeatureToNetCDFRoundTrip, NetCDFPointsToFeatureClassGivesBackTheSameFeatures) {
    Scratch scratch;
    PointsAndTable(scratch);
    ASSERT_EQ(scratch
                  .Ncgp({"run", "FeatureToNetCDF", scratch.Path("data.gpkg/pts"),
                         "Shape.X;Shape.Y;Shape.Z z m;temp temperature degC;name label", "out.nc"})
                  .status,
              0);
    const Outcome back =
        scratch.Ncgp({"run", "NetCDFPointsToFeatureClass", "out.nc", scratch.Path("back.gpkg"), "back",
                      "instance_variables=temperature;label"});
    ASSERT_EQ(back.status, 0) << back.All();
    // The features as "temperature,label,x,y,z" lines, from the input and from what came back.
    auto rows = [&](const std::string& file, const std::string& select) {
        const Outcome listed =
            scratch.Shell("ogr2ogr -q -f CSV /vsistdout/ -dialect SQLite -sql \"" + select + "\" " + file);
        EXPECT_EQ(listed.status, 0) << listed.All();
        // Drops the CSV header, whose column names differ between the two files. If there is no
        // newline, npos + 1 wraps to 0 and the whole text is kept; if the header is all there is,
        // the start equals the size and the result is empty. Neither case makes substr throw.
        return listed.out.substr(std::min(listed.out.size(), listed.out.find('\n') + 1));
    };
    const std::string original =
        rows("data.gpkg", "SELECT temp, name, ST_X(geom), ST_Y(geom), ST_Z(geom) FROM pts ORDER BY id");
    EXPECT_EQ(
        rows(
            "back.gpkg",
            "SELECT temperature, label, ST_X(Shape), ST_Y(Shape), ST_Z(Shape) FROM back ORDER BY InstanceID"),
        original);
    // Two empty listings would also compare equal, so one known row must be present.
    EXPECT_NE(original.find("13.5,beta,11,51,6"), std::string::npos) << original;
}

TEST(FeatureToNetCDFRun, AProjectedShapefileGetsXAndYInItsUnits) {
    Scratch scratch;
    scratch.Vector("pts.shp",
                   "id,WKT,value\n1,\"POINT (500000 5000000)\",1.5\n2,\"POINT (500030 4999970)\",2.5\n",
                   "-f \"ESRI Shapefile\" -a_srs EPSG:32633 -nlt POINT -oo GEOM_POSSIBLE_NAMES=WKT "
                   "-oo KEEP_GEOM_COLUMNS=NO");
    // The output is typed as "out" but read back as out.nc, so the tool's adding of the extension
    // is exercised too.
    const Outcome run = scratch.Ncgp({"run", "FeatureToNetCDF", "pts.shp", "Shape.X;Shape.Y;value", "out"});
    ASSERT_EQ(run.status, 0) << run.All();
    const std::string dump = scratch.Shell("ncdump out.nc").out;
    EXPECT_NE(dump.find("x:units = \"m\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("x:standard_name = \"projection_x_coordinate\""), std::string::npos);
    EXPECT_NE(dump.find("crs:grid_mapping_name = \"transverse_mercator\""), std::string::npos);
    EXPECT_EQ(NcdumpValues(dump, "x"), "500000,500030");
    EXPECT_EQ(NcdumpValues(dump, "value"), "1.5,2.5");
    EXPECT_EQ(scratch.Shell("gdalsrsinfo -o wkt1 out.nc").out,
              scratch.Shell("gdalsrsinfo -o wkt1 pts.shp").out);
}

// Stations 1 and 2 and depths 10 and 20 make a grid of four cells, with the last dimension varying
// fastest. Temp is 12.5 at (1, 10) and 13.5 at (1, 20). It is empty at (2, 10), where the point
// has no value, and at (2, 20), where there is no point.
TEST(FeatureToNetCDFRun, DimensionFieldsLayTheVariablesOutOverTheirDistinctValues) {
    Scratch scratch;
    PointsAndTable(scratch);
    const Outcome run = scratch.Ncgp({"run", "FeatureToNetCDF", scratch.Path("data.gpkg/pts"), "temp",
                                      "out.nc", "fields_to_dimensions=station;depth level m"});
    ASSERT_EQ(run.status, 0) << run.All();
    const std::string dump = scratch.Shell("ncdump out.nc").out;
    EXPECT_NE(dump.find("double temp(station, level)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("level:units = \"m\""), std::string::npos);
    EXPECT_EQ(NcdumpValues(dump, "station"), "1,2");
    EXPECT_EQ(NcdumpValues(dump, "level"), "10,20");
    EXPECT_EQ(NcdumpValues(dump, "temp"), "12.5,13.5,_,_");
    // The positions are laid out over the same grid. The third point keeps its lon of 12 although
    // its temp is missing, so only the cell without a point is fill.
    EXPECT_EQ(NcdumpValues(dump, "lon"), "10,11,12,_");
}

// Repeated stations and names do no harm here: without dimension fields, rows are not matched by
// value and each keeps its own place along obs.
TEST(TableToNetCDFRun, ADBaseTableBecomesVariablesOverItsRows) {
    Scratch scratch;
    scratch.Vector("t.dbf", kTable, "-f \"ESRI Shapefile\"");
    const Outcome run =
        scratch.Ncgp({"run", "TableToNetCDF", "t.dbf", "temp temperature degC;name;day", "out.nc"});
    ASSERT_EQ(run.status, 0) << run.All();
    const std::string dump = scratch.Shell("ncdump out.nc").out;
    EXPECT_EQ(dump.find("featureType"), std::string::npos) << dump;
    EXPECT_NE(dump.find("double temperature(obs)"), std::string::npos);
    EXPECT_NE(dump.find("day:units = \"days since 1970-01-01 00:00:00\""), std::string::npos);
    EXPECT_EQ(NcdumpValues(dump, "temperature"), "4.25,3.5,5");
    EXPECT_EQ(NcdumpValues(dump, "name"), "\"north\",\"north\",\"south\"");
    // The -t option makes ncdump print times as dates, which checks the stored day numbers and
    // their units together.
    const Outcome days = scratch.Shell("ncdump -t -v day out.nc");
    EXPECT_NE(days.out.find("\"2024-03-01\", \"2024-03-02\", \"2024-03-03\""), std::string::npos) << days.out;
}

// The depth 10.5 occurs in two rows but once on the axis. In station order the cells are 4.25 and
// 3.5, then 5 and a fill value for the pair (2, 20), which no row has. The text variable marks
// that cell as missing in the same way.
TEST(TableToNetCDFRun, ATableOfAGeoPackageIsLaidOutOverItsDimensionFields) {
    Scratch scratch;
    PointsAndTable(scratch);
    const Outcome run = scratch.Ncgp({"run", "TableToNetCDF", scratch.Path("data.gpkg/readings"), "temp;name",
                                      "out.nc", "fields_to_dimensions=station;depth depth m"});
    ASSERT_EQ(run.status, 0) << run.All();
    const std::string dump = scratch.Shell("ncdump out.nc").out;
    EXPECT_NE(dump.find("double temp(station, depth)"), std::string::npos) << dump;
    EXPECT_EQ(NcdumpValues(dump, "depth"), "10.5,20");
    EXPECT_EQ(NcdumpValues(dump, "temp"), "4.25,3.5,5,_");
    EXPECT_EQ(NcdumpValues(dump, "name"), "\"north\",\"north\",\"south\",_");
}

struct RefusalCase {
    const char* name;
    const char* tool;
    std::vector<std::string> arguments;  // after the tool's name; the input is data.gpkg/<layer>
    const char* parameter;               // named in the message; null when the message is not a parameter's
    const char* text;
};

// Cases show by name in test lists.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class FeatureAndTableRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FeatureAndTableRefusal, ExitsOneNamingTheProblemAndLeavesNoFile) {
    const RefusalCase& c = GetParam();
    Scratch scratch;
    PointsAndTable(scratch);
    scratch.WriteText("raster.tif", "not vector data");
    // Taken after all inputs are written, so the comparison at the end catches an output or
    // another listed file left by the refused run.
    const std::vector<std::string> before = scratch.Files();
    std::vector<std::string> arguments{"run", c.tool};
    // The case table is built before any scratch folder exists, so it marks paths with a leading
    // "@". For example, "@data.gpkg/pts" becomes the full path of data.gpkg/pts in this test's
    // folder, while "raster.tif" is passed on unchanged.
    for (const std::string& a : c.arguments)
        arguments.push_back(a.rfind("@", 0) == 0 ? scratch.Path(a.substr(1)) : a);
    const Outcome run = scratch.Ncgp(arguments);
    EXPECT_EQ(run.status, 1) << run.All();
    if (c.parameter) {
        EXPECT_NE(run.All().find(c.parameter), std::string::npos) << run.All();
    }
    EXPECT_NE(run.All().find(c.text), std::string::npos) << run.All();
    EXPECT_EQ(scratch.Files(), before);
}

// The message for unknown_units says "row 1" although the bad unit stands in the second row, so
// rows are counted from zero. In two_rows_in_one_cell, station 1 has two readings and station is
// the only dimension, so both want the same place. The cases with a null parameter are about two
// parameters at once or about the data. Case names become test names, so they must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Inputs, FeatureAndTableRefusal,
    ::testing::ValuesIn(std::vector<RefusalCase>{
        {"not_a_feature_class",
         "FeatureToNetCDF",
         {"@data.gpkg/readings", "temp", "out.nc"},
         "in_features",
         "not a feature class of points"},
        {"not_vector_data", "TableToNetCDF", {"raster.tif", "temp", "out.nc"}, "in_table", "not a table"},
        {"field_in_both_tables",
         "FeatureToNetCDF",
         {"@data.gpkg/pts", "temp;depth", "out.nc", "fields_to_dimensions=depth"},
         nullptr,
         "Fields To Variables and Fields To Dimensions"},
        {"unknown_units",
         "TableToNetCDF",
         {"@data.gpkg/readings", "temp t degC;depth d no_such_unit_x", "out.nc"},
         "fields_to_variables",
         "row 1"},
        {"text_dimension",
         "TableToNetCDF",
         {"@data.gpkg/readings", "temp", "out.nc", "fields_to_dimensions=name"},
         "fields_to_dimensions",
         "only Numeric"},
        {"field_not_offered",
         "TableToNetCDF",
         {"@data.gpkg/readings", "nothing_like_it", "out.nc"},
         "fields_to_variables",
         "not one of the fields"},
        {"name_netcdf_refuses",
         "TableToNetCDF",
         {"@data.gpkg/readings", "'temp' 'a/b'", "out.nc"},
         "fields_to_variables",
         "as a name"},
        {"two_rows_in_one_cell",
         "TableToNetCDF",
         {"@data.gpkg/readings", "temp", "out.nc", "fields_to_dimensions=station"},
         nullptr,
         "claim the same cell (station = 1)"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
