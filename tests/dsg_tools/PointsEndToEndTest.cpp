// "NetCDFPointsToFeatureClass" run through ncgp as a user runs it, its outputs read back with ogrinfo: each
// workspace kind, several files and folders, an NcML document, an analysis extent, fill values, text and
// 64-bit values, a projected grid mapping with a pressure axis; and the bad inputs that must leave nothing
// behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netcdf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/dsg_tools/DsgToolRun.h"

namespace {

using namespace dsgrun;

class PointsEndToEnd : public DsgToolEndToEnd {
  protected:
    Result RunPoints(const std::vector<std::string>& values,
                     const std::vector<std::string>& options = {}) const {
        return Run("NetCDFPointsToFeatureClass", values, options);
    }
};

// --- every workspace kind -------------------------------------------------------------------------------

struct WorkspaceCase {
    const char* workspace;  // under the test folder; ".": the folder itself (shapefiles)
    const char* dataset;    // what ogrinfo opens, under the test folder
    bool keepsTimeOfDay;    // shapefiles keep dates only
    // The 64-bit value as GDAL reads it back: a file geodatabase keeps it as a double, and GDAL reads a
    // dBASE number of 19 digits as a double though the file holds every digit.
    const char* serial;
};

class PointsIntoWorkspace : public PointsEndToEnd, public ::testing::WithParamInterface<WorkspaceCase> {};

// Runs once for each workspace kind with the same input. What differs between the formats is held
// in the parameter, so the other expectations apply to all three.
TEST_P(PointsIntoWorkspace, EveryValueReadsBackAsTheFileHoldsIt) {
    const WorkspaceCase c = GetParam();
    const fs::path workspace = std::string(c.workspace) == "." ? folder : folder / c.workspace;
    const Result run = RunPoints({Fixture("buoys_a.nc4"), workspace.string(), "buoys",
                                  "instance_variables=temp;name;count;serial;level"});
    ASSERT_EQ(run.status, 0) << run.All();
    const Layer layer = Read(folder / c.dataset, "buoys");
    // An ASSERT, because the rows are indexed below and a short layer would be read past its end.
    ASSERT_EQ(layer.rows.size(), 3u) << layer.header;
    EXPECT_NE(layer.header.find("3D Point"), std::string::npos) << layer.header;
    EXPECT_NE(layer.header.find("WGS 84"), std::string::npos) << layer.header;
    EXPECT_NE(layer.header.find("height"), std::string::npos) << "the vertical system\n" << layer.header;
    // The colon and space after the name match the way ogrinfo lists a field in the layer's
    // header, so a name that merely occurs in other header text does not count.
    for (const char* field : {"InstanceID", "Time", "temp", "name", "count", "serial"})
        EXPECT_NE(layer.header.find(std::string(field) + ": "), std::string::npos) << field << "\n"
                                                                                   << layer.header;

    const auto& f = layer.rows;
    // at() throws when the field is absent, which fails the test at once instead of comparing a
    // placeholder.
    EXPECT_EQ(f[0].fields.at("InstanceID"), "1");
    EXPECT_EQ(f[2].fields.at("InstanceID"), "3");
    EXPECT_EQ(f[0].geometry, "POINT Z (10 50 1.5)");
    EXPECT_EQ(f[2].geometry, "POINT Z (12 52 3.5)");
    EXPECT_DOUBLE_EQ(std::stod(f[0].fields.at("temp")), 280.5);
    EXPECT_EQ(f[1].fields.at("temp"), "(null)") << "a fill value is null";
    EXPECT_DOUBLE_EQ(std::stod(f[2].fields.at("temp")), 282.25);
    EXPECT_EQ(f[1].fields.at("name"), "beta");
    // 4000000000 is above 2147483647, the largest signed 32-bit value; stored in such a field it
    // would wrap to -294967296.
    EXPECT_EQ(f[0].fields.at("count"), "4000000000") << "an unsigned 32-bit value is not cut";
    // Doubles near 9e18 are 1024 apart, so 9000000000000000001 becomes 9000000000000000000 once it
    // passes through one. The GeoPackage case expects the final 1 and so shows that the tool
    // itself does not go through a double.
    EXPECT_EQ(f[0].fields.at("serial"), c.serial);
    EXPECT_EQ(f[1].fields.at("serial"), "-2");
    // 65000 is above 32767, so a signed 16-bit field would turn it into -536.
    EXPECT_EQ(f[0].fields.at("level"), "65000");
    // The same noon observation is expected in each format; where the format has no time of day
    // the date alone must still be the right one.
    EXPECT_EQ(f[1].fields.at("Time"), c.keepsTimeOfDay ? "2024/01/02 12:00:00+00" : "2024/01/02");
    EXPECT_EQ(f[2].fields.at("Time"), "(null)") << "a fill time is null, not a date";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PointsIntoWorkspace,
                         ::testing::Values(WorkspaceCase{"out.gpkg", "out.gpkg", true, "9000000000000000001"},
                                           WorkspaceCase{"out.gdb", "out.gdb", true, "9e+18"},
                                           WorkspaceCase{".", "buoys.shp", false, "9000000000000000000"}));

// The column names stay short, and the descriptive labels have to be looked up elsewhere:
// GeoPackage keeps them in its gpkg_data_columns table, which is queried here with SQL because the
// parsed layer does not separate them out.
TEST_F(PointsEndToEnd, GeoPackageKeepsTheLabelsAsAliases) {
    ASSERT_EQ(RunPoints({Fixture("buoys_a.nc4"), (folder / "out.gpkg").string(), "buoys",
                         "instance_variables=temp"})
                  .status,
              0);
    // The SQL stands in double quotes inside the shell line, since the single quotes are used for
    // the paths.
    const Result aliases = Shell("'" OGRINFO_EXECUTABLE "' -ro -q '" + (folder / "out.gpkg").string() +
                                 "' -sql \"SELECT column_name, name FROM gpkg_data_columns\"");
    EXPECT_NE(aliases.out.find("sea_water_temperature (temp)"), std::string::npos) << aliases.All();
    EXPECT_NE(aliases.out.find("Time (UTC)"), std::string::npos) << aliases.All();
}

// A memory output cannot be read back by a second process, so this test checks the exit status and
// the message in place of the rows.
TEST_F(PointsEndToEnd, MemoryOutputsAreSaidToEndWithTheRun) {
    const Result run = RunPoints({Fixture("buoys_a.nc4"), "in_memory", "buoys"});
    EXPECT_EQ(run.status, 0) << run.All();
    EXPECT_NE(run.err.find("in_memory/buoys is in the memory workspace"), std::string::npos) << run.err;
}

// --- inputs ---------------------------------------------------------------------------------------------

TEST_F(PointsEndToEnd, FilesAndFoldersWithSubfoldersAreNumberedAcrossTheRun) {
    const fs::path inputs = folder / "inputs";
    fs::create_directories(inputs / "deeper");
    // One file lies at the top and one a level below, so a run that does not descend finds three
    // points and one that does finds five.
    fs::copy_file(Fixture("buoys_a.nc4"), inputs / "buoys_a.nc4");
    fs::copy_file(Fixture("buoys_b.nc4"), inputs / "deeper" / "buoys_b.nc4");
    const fs::path gpkg = folder / "out.gpkg";

    // The third of the values is the output's name. It serves as the layer to read back and as the
    // label in failure messages, so a new case must keep that position.
    struct Case {
        std::vector<std::string> values;
        std::vector<std::string> lons;
    } cases[] = {
        {{Fixture("buoys_a.nc4") + ";" + Fixture("buoys_b.nc4"), gpkg.string(), "two_files"},
         {"10", "11", "12", "20", "21"}},
        {{inputs.string(), gpkg.string(), "flat"}, {"10", "11", "12"}},
        {{inputs.string(), gpkg.string(), "deep", "include_subdirectories=INCLUDE_SUBDIRECTORIES"},
         {"10", "11", "12", "20", "21"}},
    };
    for (const Case& c : cases) {
        const Result run = RunPoints(c.values);
        ASSERT_EQ(run.status, 0) << c.values[2] << "\n" << run.All();
        const Layer layer = Read(gpkg, c.values[2]);
        ASSERT_EQ(layer.rows.size(), c.lons.size()) << c.values[2];
        for (size_t i = 0; i < c.lons.size(); ++i) {
            // The numbering does not start again with the second file: its first point, at
            // longitude 20, follows three points of the first file and gets 4.
            EXPECT_EQ(layer.rows[i].fields.at("InstanceID"), std::to_string(i + 1)) << c.values[2];
            // The search must hit at position 0, and the space after the longitude closes the
            // number, so "10" does not match a point at 100 or 10.5.
            EXPECT_EQ(layer.rows[i].geometry.find("POINT Z (" + c.lons[i] + " "), 0u) << c.values[2];
        }
    }
}

// The text %workspace% reaches ncgp as it stands, because the shell gives percent signs no
// meaning. The three rows at the end show that it was replaced by the folder given with --env.
TEST_F(PointsEndToEnd, AnInlineVariableInAnInputIsExpandedFromTheEnvironment) {
    const fs::path inputs = folder / "inputs";
    fs::create_directories(inputs);
    fs::copy_file(Fixture("buoys_a.nc4"), inputs / "buoys_a.nc4");
    const fs::path gpkg = folder / "out.gpkg";
    const Result run =
        RunPoints({"%workspace%", gpkg.string(), "expanded"}, {"--env", "workspace=" + inputs.string()});
    ASSERT_EQ(run.status, 0) << run.All();
    EXPECT_EQ(Read(gpkg, "expanded").rows.size(), 3u);
}

TEST_F(PointsEndToEnd, AnNcmlDocumentSuppliesFeatureTypeAndCoordinates) {
    const fs::path gpkg = folder / "out.gpkg";
    // The file is first run alone and must fail. Without this step the second run would not show
    // that the document makes the difference.
    const Result plain = RunPoints({Fixture("undescribed.nc"), gpkg.string(), "plain"});
    EXPECT_EQ(plain.status, 1) << "without the document the file is no point file";
    const Result run =
        RunPoints({Fixture("undescribed.nc"), gpkg.string(), "described", "instance_variables=v",
                   "in_cf_metadata=" DSG_TOOLS_SOURCE_DATA "/undescribed.ncml"});
    ASSERT_EQ(run.status, 0) << run.All();
    const Layer layer = Read(gpkg, "described");
    ASSERT_EQ(layer.rows.size(), 2u);
    // A plain POINT, in contrast to the POINT Z of the buoys: with no vertical coordinate
    // described, the output must not get a made-up height.
    EXPECT_EQ(layer.rows[1].geometry, "POINT (2 4)");
    EXPECT_DOUBLE_EQ(std::stod(layer.rows[1].fields.at("v")), 8);
    EXPECT_EQ(layer.rows[1].fields.at("Time"), "2000/01/02 00:00:00+00");
}

TEST_F(PointsEndToEnd, AnAnalysisExtentKeepsThePointsInsideIt) {
    const fs::path gpkg = folder / "out.gpkg";
    // The extent reads as xmin ymin xmax ymax. 10.5 50.5 12.5 52.5 leaves out the point at (10,
    // 50) and keeps those at (11, 51) and (12, 52).
    const Result byEnvironment =
        RunPoints({Fixture("buoys_a.nc4"), gpkg.string(), "by_env"}, {"--env", "extent=10.5 50.5 12.5 52.5"});
    ASSERT_EQ(byEnvironment.status, 0) << byEnvironment.All();
    // The parameter's box, 9 49 10.5 50.5, takes the opposite corner and holds just (10, 50). As
    // the two results share no point, neither way of giving the extent can be mistaken for the
    // other.
    const Result byParameter =
        RunPoints({Fixture("buoys_a.nc4"), gpkg.string(), "by_parameter", "analysis_extent=9 49 10.5 50.5"});
    ASSERT_EQ(byParameter.status, 0) << byParameter.All();
    const Layer inside = Read(gpkg, "by_env");
    ASSERT_EQ(inside.rows.size(), 2u);
    EXPECT_EQ(inside.rows[0].geometry, "POINT Z (11 51 2.5)");
    EXPECT_EQ(inside.rows[1].geometry, "POINT Z (12 52 3.5)");
    const Layer corner = Read(gpkg, "by_parameter");
    ASSERT_EQ(corner.rows.size(), 1u);
    EXPECT_EQ(corner.rows[0].geometry, "POINT Z (10 50 1.5)");
}

// The input brings its own projected coordinates and a pressure axis. The checks look for the
// reference's parts by name in the header ogrinfo prints, and the geometry must keep the file's
// numbers unchanged, easting 500000 and pressure 10 included.
TEST_F(PointsEndToEnd, AProjectedGridMappingAndAPressureAxisMakeTheSpatialReference) {
    const fs::path gpkg = folder / "out.gpkg";
    const Result run =
        RunPoints({Fixture("casts_projected.nc"), gpkg.string(), "casts", "instance_variables=salt"});
    ASSERT_EQ(run.status, 0) << run.All();
    EXPECT_NE(run.out.find("3565"), std::string::npos) << "a default vertical system is said\n" << run.out;
    const Layer layer = Read(gpkg, "casts");
    ASSERT_EQ(layer.rows.size(), 2u);
    EXPECT_NE(layer.header.find("Transverse Mercator"), std::string::npos) << layer.header;
    EXPECT_NE(layer.header.find("depth"), std::string::npos) << "pressure grows downwards\n" << layer.header;
    EXPECT_NE(layer.header.find("dbar"), std::string::npos) << "in the data's units\n" << layer.header;
    EXPECT_EQ(layer.rows[0].geometry, "POINT Z (500000 5000000 10)");
    EXPECT_DOUBLE_EQ(std::stod(layer.rows[1].fields.at("salt")), 36);
}

TEST_F(PointsEndToEnd, PointsOfAnotherReferenceAreProjectedAndThoseThatCannotBeAreRefused) {
    const fs::path gpkg = folder / "out.gpkg";
    // The order of the inputs matters: the buoys come first and the output takes their reference,
    // so the second file's points have to be projected into it. In the other order the expected
    // coordinates and numbers would differ.
    const Result run =
        RunPoints({Fixture("buoys_a.nc4") + ";" + Fixture("casts_far.nc"), gpkg.string(), "mixed"});
    ASSERT_EQ(run.status, 0) << run.All();
    // The buoys take numbers 1 to 3, so 4 is the first point of the second file. The message must
    // use the same number that is then absent from the output.
    EXPECT_NE(run.out.find("WARNING 3636: Feature 4 was not written"), std::string::npos)
        << "named by the number the output skips\n"
        << run.out;
    // A refused point is a warning and the run still succeeds, so no error may be printed beside
    // it.
    EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err;
    const Layer layer = Read(gpkg, "mixed");
    ASSERT_EQ(layer.rows.size(), 4u);
    // The refused point keeps its number: the numbers of the stored points skip it.
    EXPECT_EQ(layer.rows[3].fields.at("InstanceID"), "5");
    // The comparison stops after five decimals, so small differences in the last digits of the
    // projection do not fail the test.
    EXPECT_EQ(layer.rows[3].geometry.find("POINT Z (10.29253"), 0u) << layer.rows[3].geometry;
}

// --- bad inputs leave nothing behind ------------------------------------------------------------------

TEST_F(PointsEndToEnd, BadInputsFailNamingTheInputAndLeaveNoOutput) {
    const fs::path notNetCDF = folder / "notes.nc";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before ncgp opens the file.
    std::ofstream(notNetCDF) << "this is no NetCDF file\n";
    const fs::path gpkg = folder / "out.gpkg";
    // Four of the cases fail on different grounds but share one demand: the message names the
    // offending path or name, and the target does not exist afterwards. The case of the unwritable
    // target names the target itself, because there the input is good.
    struct Case {
        std::string name;
        std::vector<std::string> values;
        std::string named;  // what the message must name
        fs::path leftOver;  // what must not exist afterwards
    } cases[] = {
        {"not NetCDF", {notNetCDF.string(), gpkg.string(), "a"}, notNetCDF.string(), gpkg},
        {"other feature type", {Fixture("track.nc"), gpkg.string(), "b"}, Fixture("track.nc"), gpkg},
        {"ragged count overruns",
         {Fixture("stations_overrun.nc"), gpkg.string(), "c"},
         Fixture("stations_overrun.nc"),
         gpkg},
        {"unwritable target",
         {Fixture("buoys_a.nc4"), "/proc/out.gpkg", "d"},
         "/proc/out.gpkg",
         "/proc/out.gpkg"},
        {"name the format refuses",
         {Fixture("buoys_a.nc4"), (folder / "out.gdb").string(), "2 bad"},
         "2 bad",
         folder / "out.gdb"},
    };
    // The first three cases share one GeoPackage path. Each must leave it absent, or the next
    // would start from a file that is already there and its own check would mean nothing.
    for (const Case& c : cases) {
        const Result run = RunPoints(c.values);
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.All();
        // Both streams are searched, so the test does not depend on which of them carries the
        // message.
        EXPECT_NE(run.All().find(c.named), std::string::npos) << c.name << "\n" << run.All();
        EXPECT_FALSE(fs::exists(c.leftOver)) << c.name;
    }
}

TEST_F(PointsEndToEnd, AnExistingOutputIsReplacedOnlyWithOverwrite) {
    const fs::path gpkg = folder / "out.gpkg";
    // The first output comes from the file with two points and the later runs use the one with
    // three, so the row count alone tells which of them the layer holds.
    ASSERT_EQ(RunPoints({Fixture("buoys_b.nc4"), gpkg.string(), "buoys"}).status, 0);
    const Result refused = RunPoints({Fixture("buoys_a.nc4"), gpkg.string(), "buoys"});
    EXPECT_EQ(refused.status, 1) << refused.All();
    EXPECT_NE(refused.All().find("already exists"), std::string::npos) << refused.All();
    // The refused run must stop before it touches the layer; a count of 3 or 0 here would mean
    // that it had replaced or emptied it.
    EXPECT_EQ(Read(gpkg, "buoys").rows.size(), 2u) << "untouched";
    const Result replaced = RunPoints({Fixture("buoys_a.nc4"), gpkg.string(), "buoys"}, {"--overwrite"});
    EXPECT_EQ(replaced.status, 0) << replaced.All();
    EXPECT_EQ(Read(gpkg, "buoys").rows.size(), 3u);
}

// --- Ctrl-C -------------------------------------------------------------------------------------------

// A point file of n points on a grid of longitudes and latitudes.
void WriteLargePointFile(const fs::path& path, size_t n) {
    int nc = 0, dim = 0, lon = 0, lat = 0, value = 0;
    ASSERT_EQ(nc_create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &nc), NC_NOERR);
    nc_def_dim(nc, "obs", n, &dim);
    nc_def_var(nc, "lon", NC_DOUBLE, 1, &dim, &lon);
    nc_def_var(nc, "lat", NC_DOUBLE, 1, &dim, &lat);
    nc_def_var(nc, "v", NC_FLOAT, 1, &dim, &value);
    // The lengths are those of the texts without the closing null, 12 for "degrees_east" and 13
    // for "degrees_north". A changed text needs its number changed too.
    nc_put_att_text(nc, lon, "units", 12, "degrees_east");
    nc_put_att_text(nc, lat, "units", 13, "degrees_north");
    nc_put_att_text(nc, value, "coordinates", 7, "lat lon");
    nc_put_att_text(nc, NC_GLOBAL, "featureType", 5, "point");
    // A file in the classic format takes values only after define mode has ended, so the
    // dimension, variables and attributes must all be in place before this call.
    ASSERT_EQ(nc_enddef(nc), NC_NOERR);
    std::vector<double> x(n), y(n);
    std::vector<float> v(n);
    // Longitudes run from 0 to 359.9 and latitudes from 0 to 89.95. Point 3700, for example, gets
    // 100 / 10 = 10 and 100 / 20 = 5. The positions repeat after 3600 points, which is harmless
    // since the test needs bulk and not distinct places.
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<double>(i % 3600) / 10, y[i] = static_cast<double>(i % 1800) / 20, v[i] = 1;
    nc_put_var_double(nc, lon, x.data());
    nc_put_var_double(nc, lat, y.data());
    nc_put_var_float(nc, value, v.data());
    ASSERT_EQ(nc_close(nc), NC_NOERR);
}

// Starts ncgp with fork and exec instead of Shell: the test needs the process number to send the
// signal, and std::system would not return until the run had ended.
TEST_F(PointsEndToEnd, CtrlCCancelsAndRemovesTheCreatedOutput) {
    const fs::path input = folder / "many.nc";
    // The file must be large enough for the run to be still writing when the signal arrives; with
    // few points it would finish before any progress showed.
    WriteLargePointFile(input, 6000000);
    const fs::path gpkg = folder / "out.gpkg";
    const pid_t pid = fork();
    if (pid == 0) {
        // Set in the child, so the test process and the tests after it keep their own environment.
        setenv("NCGP_REGISTRY", (folder / "registry.json").c_str(), 1);
        const int err = open((folder / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Both streams go to one file, so the loop below finds the progress text on either of
        // them.
        dup2(err, STDERR_FILENO);
        dup2(err, STDOUT_FILENO);
        // The arguments go to the program directly and need no quotes. The list must end with a
        // null pointer, cast because a variadic call does not convert it.
        execl(NCGP_EXECUTABLE, NCGP_EXECUTABLE, "run", "NetCDFPointsToFeatureClass", input.c_str(),
              gpkg.c_str(), "many", "instance_variables=v", static_cast<char*>(nullptr));
        // Reached only when the program could not be started. _exit leaves without running the
        // exit handlers and buffered output copied from the test process, and 127 differs from the
        // status expected below.
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Progress shows once the writer has run a second: it is then inside the run.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Until the child has opened its output the file reads as empty and the loop waits on. After
    // 60 seconds it gives up and the signal is sent anyway, so a stuck run fails the test instead
    // of hanging this loop.
    while (ReadFile(folder / "err").find("progress:") == std::string::npos &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The child has not been waited for yet, so its number still belongs to it even if it has
    // already ended.
    ASSERT_EQ(kill(pid, SIGINT), 0);
    int raw = 0;
    waitpid(pid, &raw, 0);
    const std::string err = ReadFile(folder / "err");
    // The run must end by itself with status 1. A process killed by the signal's default action
    // would fail WIFEXITED, and it would have had no chance to remove its output.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw << "\n" << err;
    EXPECT_NE(err.find("cancelled"), std::string::npos) << err;
    // Holds both when the whole GeoPackage is gone and when it is there without the layer.
    EXPECT_FALSE(HasLayer(gpkg, "many")) << "the half-written output is removed";
}

}  // namespace
