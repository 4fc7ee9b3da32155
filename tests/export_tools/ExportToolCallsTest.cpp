// The export tools' own work, with a recording exporter in place of the NetCDF one: the output path that
// validation proposes and the one Execute names, the compression level, the name and units lists handed to
// the exporter, and the runs that must stop before any output is named.

#include <gtest/gtest.h>

#include "module/toolkit/ToolIds.h"
#include "platform/gp/GpIds.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPMessages.h"
#include "platform/runtime/ClassTable.h"
#include "tests/export_tools/ExportScratch.h"
#include "tests/export_tools/RecordingExporter.h"
#include "tests/layer_tools/ToolValues.h"

namespace {

using export_test::RasterSpec;
using export_test::RecordingExporter;
using export_test::Scratch;
using layer_tools_test::AllMessageTexts;
using layer_tools_test::CreateTool;
using layer_tools_test::Text;
using layer_tools_test::Values;

// Widens character by character without decoding, so it suits ASCII text only.
std::u16string U(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Both results start as failures, so a step that was never reached cannot pass for a success.
struct ToolRun {
    HRESULT validated = E_FAIL;
    HRESULT executed = E_FAIL;
    std::string messages;
};

// Validates (updating, as a host does after each change) and executes the tool on the values.
ToolRun ValidateAndExecute(IGPFunction* tool, IArray* values) {
    ToolRun run;
    ComPtr<IGPEnvironmentManager> environment;
    AfCreateInstance(CLSID_GPEnvironmentManager, environment.Put());
    ComPtr<IGPMessages> validation, messages;
    // Validation with updating on may rewrite the values in place, and Execute then receives that
    // same array. This is how a proposed output path reaches the run.
    run.validated = tool->Validate(values, VARIANT_TRUE, environment.Get(), validation.Put());
    run.messages = AllMessageTexts(validation.Get());
    AfCreateInstance(CLSID_GPMessages, messages.Put());
    // Execute is called whatever validation returned, so a test can see whether the run itself
    // refuses bad values.
    run.executed = tool->Execute(values, nullptr, environment.Get(), messages.Get());
    run.messages += AllMessageTexts(messages.Get());
    return run;
}

class ExportToolCalls : public ::testing::Test {
  protected:
    void SetUp() override {
        // A 2 by 2 grid with its upper left corner at 10, 50 and cells one degree wide.
        raster = scratch.GeoTiff(
            "in.tif", RasterSpec{2, 2, 1, "Float32", "EPSG:4326", {10, 1, 0, 50, 0, -1}, "", {1, 2, 3, 4}});
        // The CSV has no geometry column, so the Shapefile driver writes just the attribute table.
        table = scratch.Vector("t.dbf", "station,depth,temp,name\n1,10,4.5,north\n2,20,3.5,south\n",
                               "-f \"ESRI Shapefile\"");
        // The points carry Z but no M, which the expected coordinate lists below rely on.
        points = scratch.Vector("pts.gpkg", "id,WKT,temp\n1,\"POINT Z (10 50 5)\",1.5\n",
                                "-f GPKG -nln pts -a_srs EPSG:4326 -nlt POINTZ -oo GEOM_POSSIBLE_NAMES=WKT "
                                "-oo KEEP_GEOM_COLUMNS=NO");
    }

    Scratch scratch;
    // As a fixture member it exists before SetUp and throughout the test. The tests read what it
    // recorded through the static Calls.
    RecordingExporter recording;
    std::string raster, table, points;
};

TEST_F(ExportToolCalls, RasterNamesDefaultsAndAnEmptyCompressionLevelAsZero) {
    auto tool = CreateTool(CLSID_GPRasterToNetCDF);
    // Values are given as pairs of parameter index and value. The compression level is not among
    // them and must reach the exporter as 0.
    auto values = Values(tool.Get(), {{0, U(raster)}, {1, U(scratch.Path("run"))}});
    const ToolRun run = ValidateAndExecute(tool.Get(), values.Get());
    ASSERT_EQ(run.executed, S_OK) << run.messages;
    const auto& calls = RecordingExporter::Calls();
    // The typed path arrives split into a folder with its trailing slash and a file name, "run"
    // having gained its extension on the way.
    EXPECT_EQ(calls.folder, scratch.Folder().string() + "/");
    EXPECT_EQ(calls.name, "run.nc");
    EXPECT_EQ(calls.compressionLevel, 0);
    EXPECT_TRUE(calls.inputGiven);
    EXPECT_EQ(calls.calls.back(), "ExportRaster");
    // The variable is named after the input, in.tif giving "in", and the dimensions of this
    // EPSG:4326 raster default to lon and lat.
    EXPECT_EQ(calls.arguments, (std::vector<std::string>{"in", "", "lon", "lat", ""}));
}

TEST_F(ExportToolCalls, ValidationReplacesOnlyTheLastExtensionOfAnOutputTheUserTyped) {
    struct Case {
        const char* typed;
        const char* proposed;
    };
    // Only what follows the last dot is exchanged, so "a.b.tif" becomes "a.b.nc". The leading dot
    // of ".hidden" starts a name, not an extension, and ".nc" is appended.
    for (const Case& c : {Case{"run.final.nc", "run.final.nc"}, Case{"a.b.tif", "a.b.nc"},
                          Case{"run", "run.nc"}, Case{".hidden", ".hidden.nc"}}) {
        auto tool = CreateTool(CLSID_GPRasterToNetCDF);
        auto values = Values(tool.Get(), {{0, U(raster)}, {1, U(scratch.Path(c.typed))}});
        ComPtr<IGPMessages> messages;
        ASSERT_EQ(tool->Validate(values.Get(), VARIANT_TRUE, nullptr, messages.Put()), S_OK);
        // The path is read back from the array given to Validate, which shows that the proposal is
        // stored there.
        EXPECT_EQ(Text(values.Get(), 1), U(scratch.Path(c.proposed))) << c.typed;
    }
    // Without an input the typed path stays as typed.
    auto tool = CreateTool(CLSID_GPRasterToNetCDF);
    auto values = Values(tool.Get(), {{1, U(scratch.Path("a.b.tif"))}});
    ComPtr<IGPMessages> messages;
    ASSERT_EQ(tool->Validate(values.Get(), VARIANT_TRUE, nullptr, messages.Put()), S_OK);
    EXPECT_EQ(Text(values.Get(), 1), U(scratch.Path("a.b.tif")));
}

TEST_F(ExportToolCalls, EmptyVariableAndDimensionCellsTakeTheRowsOwnField) {
    auto tool = CreateTool(CLSID_GPTableToNetCDF);
    // Semicolons separate rows, blanks separate cells, and '' holds the place of an empty cell.
    // The row "depth '' m" thus has no dimension name and takes its field's, but keeps the unit m.
    auto values = Values(
        tool.Get(),
        {{0, U(table)}, {1, u"temp;name label"}, {2, U(scratch.Path("out.nc"))}, {3, u"station;depth '' m"}});
    const ToolRun run = ValidateAndExecute(tool.Get(), values.Get());
    ASSERT_EQ(run.executed, S_OK) << run.messages;
    const auto& calls = RecordingExporter::Calls();
    EXPECT_EQ(calls.calls.back(), "ExportTable");
    // The recorded lists are joined with "|". Two empty units therefore show as a lone "|", and
    // the dimension units, empty and then m, as "|m".
    EXPECT_EQ(calls.arguments, (std::vector<std::string>{"temp|label", "|", "station|depth", "|m"}));
    EXPECT_EQ(calls.name, "out.nc");
}

TEST_F(ExportToolCalls, PointCoordinatesTakeTheirDefaultNamesAndUnits) {
    auto tool = CreateTool(CLSID_GPFeatureToNetCDF);
    // Coordinate fields are recognised whatever their case, and they leave the ordinary variables,
    // so only temp remains in the first list.
    auto values =
        Values(tool.Get(), {{0, U(points)}, {1, u"Shape.x;SHAPE.Y;Shape.Z;temp"}, {2, U(scratch.Path("p"))}});
    const ToolRun run = ValidateAndExecute(tool.Get(), values.Get());
    ASSERT_EQ(run.executed, S_OK) << run.messages;
    const auto& calls = RecordingExporter::Calls();
    EXPECT_EQ(calls.calls.back(), "ExportFeatureClass");
    // The coordinate lists have four places, for X, Y, Z and M. The last is empty because M was
    // not chosen, and Z has a default name but no unit.
    EXPECT_EQ(calls.arguments,
              (std::vector<std::string>{"temp", "", "lon|lat|z|", "degree_east|degree_north||", "", ""}));
    EXPECT_EQ(calls.name, "p.nc");
}

TEST_F(ExportToolCalls, AFieldInBothTablesStopsTheRunBeforeTheOutputIsNamed) {
    for (const CLSID* clsid : {&CLSID_GPTableToNetCDF, &CLSID_GPFeatureToNetCDF}) {
        // The record is static and outlives an iteration, so it is cleared to keep the first
        // tool's calls out of the second tool's check.
        RecordingExporter::Calls() = export_test::RecordedCalls();
        auto tool = CreateTool(*clsid);
        // The loop holds the addresses of the two identifiers, so comparing pointers is enough to
        // tell which tool is running.
        const bool features = clsid == &CLSID_GPFeatureToNetCDF;
        auto values = Values(
            tool.Get(),
            {{0, U(features ? points : table)}, {1, u"temp"}, {2, U(scratch.Path("out.nc"))}, {3, u"temp"}});
        const ToolRun run = ValidateAndExecute(tool.Get(), values.Get());
        EXPECT_TRUE(FAILED(run.executed));
        EXPECT_NE(run.messages.find("Fields To Variables and Fields To Dimensions"), std::string::npos)
            << run.messages;
        // No call of any kind may be recorded, which covers naming the output as well as
        // exporting.
        EXPECT_TRUE(RecordingExporter::Calls().calls.empty());
    }
}

// The choices of a value table's first column.
std::vector<std::u16string> FieldChoices(IArray* values, LONG index) {
    // A value table's domain is a composite with one domain per column, and index 0 picks the
    // field column.
    auto composite = ComPtr<ICompositeDomain>::QueryFrom(layer_tools_test::Domain(values, index));
    ComPtr<IGPDomain> first;
    if (composite) composite->GetDomain(0, first.Put());
    return layer_tools_test::Codes(first.Get());
}

TEST_F(ExportToolCalls, ValueTablesOfferTheFieldsThatCanBeWrittenInTheirRole) {
    // OBJECTID and Shape_Length are there to be filtered out, while label is a text field that may
    // be a variable but not a dimension.
    const std::string withNames = scratch.Vector(
        "named.gpkg", "OBJECTID,WKT,Shape_Length,temp,label\n7,\"POINT Z (1 2 3)\",1.5,2.5,a\n",
        "-f GPKG -nln named -nlt POINTZ -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO -lco FID=oid");
    auto features = CreateTool(CLSID_GPFeatureToNetCDF);
    auto values = Values(features.Get(), {{0, U(withNames)}, {1, u"temp"}, {2, U(scratch.Path("f.nc"))}});
    ComPtr<IGPMessages> messages;
    ASSERT_EQ(features->Validate(values.Get(), VARIANT_TRUE, nullptr, messages.Put()), S_OK);
    // Z but no M; fields named like the usual system fields are not offered.
    EXPECT_EQ(FieldChoices(values.Get(), 1),
              (std::vector<std::u16string>{u"Shape.X", u"Shape.Y", u"Shape.Z", u"temp", u"label"}));
    // Coordinates and text drop out in the dimension role, which leaves the one numeric field.
    EXPECT_EQ(FieldChoices(values.Get(), 3), (std::vector<std::u16string>{u"temp"}));

    auto tables = CreateTool(CLSID_GPTableToNetCDF);
    values = Values(tables.Get(), {{0, U(table)}, {1, u"temp"}, {2, U(scratch.Path("t.nc"))}});
    ASSERT_EQ(tables->Validate(values.Get(), VARIANT_TRUE, nullptr, messages.Put()), S_OK);
    EXPECT_EQ(FieldChoices(values.Get(), 1),
              (std::vector<std::u16string>{u"station", u"depth", u"temp", u"name"}));
    // The same rule holds for tables: the text field name is offered as a variable above but is
    // missing here.
    EXPECT_EQ(FieldChoices(values.Get(), 3), (std::vector<std::u16string>{u"station", u"depth", u"temp"}));
}

}  // namespace
