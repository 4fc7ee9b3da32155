// "ncgp run MakeOPeNDAPRasterLayer" against the DAP2 test server: layers kept in the map document and shown
// with the statistics of the slice the CDL holds, the bytes the server sent for them, and the bad inputs
// a user meets, each ending with exit status 1, a message naming the URL or the parameter, and in time.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/carto/ILayer.h"
#include "platform/carto/ILayerContainer.h"
#include "platform/gp/IRasterDataset.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String816.h"
#include "tests/layer_tools/NcgpProcess.h"
#include "tests/layer_tools/ToolValues.h"
#include "tests/opendap/DapServer.h"

namespace {

using layer_tools_test::FileBytes;
using layer_tools_test::Fixture;
using layer_tools_test::Quoted;
using layer_tools_test::RunNcgp;
using opendap_test::DapServer;

// The server is shared by the suite, while each test has a map document of its own. Run and Show
// are separate ncgp commands joined only by that document, so whatever Show prints about a layer
// has survived being written to the file and read back.
class NcgpOpenDap : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = new DapServer(Fixture("")); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server_->Running()) << "the DAP2 test server did not start";
        // The process id and the test name keep tests running at the same time from sharing a
        // document.
        map_ = "/tmp/opendap-map-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
        // A document left behind by an aborted run would bring in old layers, and would break the
        // check that a failed run keeps none.
        std::remove(map_.c_str());
    }
    // Runs after a failed ASSERT in the test body too, so the document does not stay in /tmp.
    void TearDown() override { std::remove(map_.c_str()); }

    // The arguments reach the shell as they are. Callers quote URLs and texts that hold spaces or
    // semicolons themselves.
    layer_tools_test::NcgpOutcome Run(const std::string& arguments) {
        return RunNcgp("--map " + Quoted(map_) + " run MakeOPeNDAPRasterLayer " + arguments);
    }
    layer_tools_test::NcgpOutcome Show(const std::string& layer) {
        return RunNcgp("--map " + Quoted(map_) + " show " + layer);
    }

    static DapServer* server_;
    std::string map_;
};
DapServer* NcgpOpenDap::server_ = nullptr;

TEST_F(NcgpOpenDap, LayersAreKeptAndShownWithTheStatisticsOfTheirSlice) {
    struct Case {
        const char* what;
        std::string arguments;
        const char* layer;
        std::vector<std::string> shown;
    };
    const std::string ocean = Quoted(server_->Url("ocean.nc"));
    // Traced for the first case: time starts at 2 and depth is 1, so the slice runs from 2000 +
    // 100 = 2100 to 2100 + 50 + 7 = 2157, with the mean halfway, 2128.5. Its position prints as
    // index 0 because indexes count within the narrowed data set, where the old index 2 comes
    // first. The second case selects by value, the default: 2020-01-02 is index 1 and depth 20 is
    // index 2, hence 1200. The cases share one document, so each uses a different layer name.
    const Case cases[] = {
        // temp = 1000 time + 100 depth + 10 lat + lon; the layer shows the first index of each range.
        {"by index, a range of time and one depth",
         ocean + " temp lon lat 'dimension_values=time 2 3;depth 1 1' value_selection_method=BY_INDEX",
         "temp_Layer",
         {"?temp[2:1:3][1:1:1][0:1:5][0:1:7],time[2:1:3],depth[1:1:1],lat[0:1:5],lon[0:1:7]",
          "time = 2020-01-03 (index 0)", "depth = 10 (index 0)",
          "statistics: minimum 2100, maximum 2157, mean 2128.5"}},
        {"by value, dates and a depth, names in another case",
         ocean +
             " TEMP LON LAT 'dimension_values=TIME 2020-01-02 2020-01-04;Depth 20 20' out_raster_layer=deep",
         "deep",
         {"variable: temp", "x dimension: lon", "time = 2020-01-02 (index 0)", "depth = 20 (index 0)",
          "statistics: minimum 1200, maximum 1257, mean 1228.5"}},
        {"no row: every other dimension at its first index; an extent of the user's",
         ocean + " temp lon lat cell_registration=LOWER_LEFT out_raster_layer=first extent='9 -3 18 3'",
         "first",
         {"?temp[0:1:0][0:1:0][0:1:5][0:1:7]", "cell registration: LOWER_LEFT",
          "statistics: minimum 0, maximum 57, mean 28.5"}},
        {"the protocol named before the URL",
         Quoted("dap2:" + server_->Url("ocean.nc")) + " temp lon lat out_raster_layer=marked",
         "marked",
         {"workspace: dap2:" + server_->Url("ocean.nc?temp[0:1:0]"), "statistics: minimum 0, maximum 57"}},
        {"a variable with no dimension beside x and y, 16-bit integers",
         Quoted(server_->Url("surface.nc")) + " height lon lat cell_registration=UPPER_LEFT",
         "Height_Layer",
         {"variable: Height", "x dimension: Lon", "y dimension: Lat", "cell registration: UPPER_LEFT",
          "statistics: minimum 0, maximum 23, mean 11.5"}},
    };
    for (const auto& c : cases) {
        // The ASSERTs on the exit status end the whole test at the first command that fails; a
        // missing text only marks its case and lets the rest go on.
        const auto run = Run(c.arguments);
        ASSERT_EQ(run.status, 0) << c.what << "\n" << run.All();
        const auto shown = Show(c.layer);
        ASSERT_EQ(shown.status, 0) << c.what << "\n" << shown.All();
        for (const std::string& text : c.shown)
            EXPECT_NE(shown.out.find(text), std::string::npos) << c.what << ": no " << text << " in\n"
                                                               << shown.out;
    }
}

// A kept layer opens again from the document alone: the constrained URL it holds gives the same pixels, in
// the same place, read from the server.
TEST_F(NcgpOpenDap, AKeptLayerOpensAgainFromTheServer) {
    // Fixes time at index 2 and depth at index 1, so the pixels checked below start from 2100.
    const auto run =
        Run(Quoted(server_->Url("ocean.nc")) +
            " temp lon lat 'dimension_values=time 2 2;depth 1 1' value_selection_method=BY_INDEX");
    ASSERT_EQ(run.status, 0) << run.All();
    // Forgets what the run itself asked for, so the requests examined at the end can only come
    // from opening the layer again.
    server_->ForgetRequests();
    ComPtr<ILayerContainer> document;
    ASSERT_EQ(AfCreateInstance(CLSID_LayerContainer, document.Put()), S_OK);
    // The document is loaded in the test's own process, not through ncgp, which gives access to
    // the raster's size, placement and pixels.
    ASSERT_EQ(ComPtr<IMapDocument>::QueryFrom(document)->Load(String816(map_).c_str()), S_OK);
    ComPtr<IUnknown> layer;
    ASSERT_EQ(document->GetLayerByName(u"temp_Layer", layer.Put()), S_OK);
    auto carto = ComPtr<IRasterLayerCarto>::QueryFrom(layer);
    ASSERT_TRUE(carto);
    ComPtr<IRaster> raster;
    ASSERT_EQ(carto->GetRaster(raster.Put()), S_OK);
    ComPtr<IRasterDatasetA> dataset;
    ASSERT_EQ(raster->GetRasterDataset(dataset.Put()), S_OK);
    LONG columns = 0, rows = 0, bands = 0;
    dataset->GetSize(&columns, &rows, &bands);
    ASSERT_EQ(columns, 8);
    ASSERT_EQ(rows, 6);
    double transform[6];
    ASSERT_EQ(dataset->GetGeoTransform(transform), S_OK);
    // The order is left edge, cell width, rotation, top edge, rotation, negative cell height. With
    // CENTER, the default registration, coordinates are cell centres, so the edges lie half a cell
    // further out: the first lon is 10, giving 10 - 0.5 = 9.5, and the last lat is 2.5, giving 2.5
    // + 0.5 = 3.
    const double expectedTransform[6] = {9.5, 1, 0, 3, 0, -1};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(transform[i], expectedTransform[i]) << i;
    std::vector<double> pixels(8 * 6);
    // Reads all 8 columns and 6 rows of band 0 from the upper left corner. The last argument is
    // the size of the buffer in bytes, 48 * 8 = 384, not the number of pixels.
    ASSERT_EQ(dataset->ReadBlock(0, 0, 0, 8, 6, RasterPixelFloat64, pixels.data(),
                                 static_cast<ULONG>(pixels.size() * sizeof(double))),
              S_OK);
    // North up: row 0 is the last lat. temp = 1000 time + 100 depth + 10 lat + lon.
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 8; ++column)
            EXPECT_EQ(pixels[row * 8 + column], 2100 + 10 * (5 - row) + column) << row << " " << column;
    // The client percent-encodes the brackets, and the one-index ranges [2:1:2] and [1:1:1] arrive
    // as [2][1]. Finding them in a DDS request shows that the URL kept in the document still had
    // its constraint when the layer was opened.
    bool constrained = false;
    for (const auto& r : server_->Requests())
        constrained = constrained || r.path.find("ocean.nc.dds?temp%5b2%5d%5b1%5d") != std::string::npos;
    EXPECT_TRUE(constrained) << "the layer was not read from the server";
}

// A later run takes the kept layer by name: SelectByDimension moves it within the range the server was asked
// for, and the layer shows the slice of the new position.
TEST_F(NcgpOpenDap, ALaterRunTakesTheKeptLayer) {
    // Asks the server for time 1 to 3 and leaves the layer at the first of them, 2020-01-02.
    const auto run = Run(Quoted(server_->Url("ocean.nc")) +
                         " temp lon lat 'dimension_values=time 1 3' value_selection_method=BY_INDEX");
    ASSERT_EQ(run.status, 0) << run.All();
    const auto moved =
        RunNcgp("--map " + Quoted(map_) + " --overwrite run SelectByDimension temp_Layer 'time 2020-01-03'");
    ASSERT_EQ(moved.status, 0) << moved.All();
    const auto shown = Show("temp_Layer");
    // The server's range starts at time 1, so 2020-01-03, index 2 in the whole file, is index 2 -
    // 1 = 1 here. An index counted over the whole file would name the wrong date.
    EXPECT_NE(shown.out.find("time = 2020-01-03 (index 1)"), std::string::npos) << shown.out;
    // Time 2 with depth still at 0 gives 2000 to 2000 + 50 + 7 = 2057. Had the layer stayed where
    // the first run left it, the minimum would be 1000.
    EXPECT_NE(shown.out.find("statistics: minimum 2000, maximum 2057, mean 2028.5"), std::string::npos)
        << shown.out;
}

// The layer costs the server the slice asked for and the coordinates, never the whole variable: wind is
// 8 x 40 x 60 floats (76.8 kB), one time step of it 9.6 kB.
TEST_F(NcgpOpenDap, TheServerSendsTheSliceAskedForAndNoMore) {
    // One time step: 40 x 60 floats of 4 bytes, 9600 bytes.
    constexpr long long kSlice = 40 * 60 * 4;
    // Beside the values, a data answer carries its DDS and the values' length: a fixed cost per answer.
    constexpr long long kAnswerCost = 400;
    // The sum below covers the run and the show together, so both have to follow this call.
    server_->ForgetRequests();
    const auto run = Run(Quoted(server_->Url("large.nc")) +
                         " wind lon lat 'dimension_values=time 5 5' value_selection_method=BY_INDEX");
    ASSERT_EQ(run.status, 0) << run.All();
    const auto shown = Show("wind_Layer");
    ASSERT_EQ(shown.status, 0) << shown.All();
    long long windBytes = 0;
    int windAnswers = 0;
    for (const auto& r : server_->Requests()) {
        // Leaves out the DDS and DAS answers and the data answers that do not name wind, such as
        // those for coordinates alone; only transfers of the variable count.
        if (r.path.find(".dods") == std::string::npos || r.path.find("wind") == std::string::npos) continue;
        // Every answer with wind values has a hyperslab on time.
        EXPECT_NE(r.path.find("wind.wind%5b5%5d"), std::string::npos) << r.path;
        // The slice may come in one answer or in several blocks, so the bytes are summed and the
        // fixed cost is allowed once per answer.
        windBytes += r.bytes;
        ++windAnswers;
    }
    // With no answers at all the sum would be 0 and the limit below would hold without proving
    // anything.
    ASSERT_GT(windAnswers, 0);
    // The allowance is 9600 * 11 / 10 = 10560 bytes plus 400 per answer. With two answers that
    // makes 11360, well under the 19200 that fetching the slice twice would take.
    EXPECT_LE(windBytes, kSlice * 11 / 10 + windAnswers * kAnswerCost) << windAnswers << " answers";
}

TEST_F(NcgpOpenDap, BadInputsEndTheRunWithAReasonAndInTime) {
    // A short wait for the server that never answers, given as a user's own rc file would give it.
    const std::string rc = "/tmp/opendap-rc-" + std::to_string(::getpid());
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a child process reads it. NetCDF-C finds it through the environment variable set
    // next, which the ncgp processes inherit; it is unset at the end so that later tests in this
    // process do not get the short timeouts.
    std::ofstream(rc) << "HTTP.TIMEOUT=2\nHTTP.CONNECTTIMEOUT=2\n";
    ::setenv("NCRCENV_RC", rc.c_str(), 1);
    struct Case {
        const char* what;
        std::string arguments;
        std::vector<std::string> shown;
    };
    const std::string closed = "http://127.0.0.1:" + std::to_string(opendap_test::ClosedPort()) + "/ocean.nc";
    const std::string ocean = Quoted(server_->Url("ocean.nc"));
    // The data set has 4 times and 3 depths, so the last valid indexes are 3 and 2. In "time 2 9"
    // only the end is out of range and the message names 9; in "depth 5 6" both are, and it names
    // the start. Such rows are refused, not clipped as TrimDimensionValueList would clip them.
    // Rows are counted from 1 in the messages.
    const Case cases[] = {
        {"a port nobody listens on",
         Quoted(closed) + " temp lon lat",
         {"[in_opendap_URL]", closed, "connection refused"}},
        {"a server that takes the connection and never answers",
         Quoted(server_->Url("fault/silent/ocean.nc")) + " temp lon lat",
         {"[in_opendap_URL]", server_->Url("fault/silent/ocean.nc"), "did not answer in time"}},
        {"HTTP 404",
         Quoted(server_->Url("fault/404/ocean.nc")) + " temp lon lat",
         {"[in_opendap_URL]", server_->Url("fault/404/ocean.nc"), "no such data set"}},
        {"HTTP 500",
         Quoted(server_->Url("fault/500/ocean.nc")) + " temp lon lat",
         {"[in_opendap_URL]", "answered with an error"}},
        {"a web page instead of a DDS",
         Quoted(server_->Url("fault/notdap/ocean.nc")) + " temp lon lat",
         {"[in_opendap_URL]", "not an OPeNDAP response"}},
        {"a variable the server does not have", ocean + " salinity lon lat", {"244 [variable]"}},
        {"start above end",
         ocean + " temp lon lat 'dimension_values=time 3 1' value_selection_method=BY_INDEX",
         {"238 [dimension_values]", "row 1: the start 3 lies after the end 1 on time"}},
        {"start above end, by value",
         ocean + " temp lon lat 'dimension_values=time 2020-01-04 2020-01-02'",
         {"238 [dimension_values]", "row 1: the start 2020-01-04 lies after the end 2020-01-02"}},
        {"an end index beyond the dimension",
         ocean + " temp lon lat 'dimension_values=time 2 9' value_selection_method=BY_INDEX",
         {"238 [dimension_values]", "row 1: 9 is not an index of time (0 to 3)"}},
        {"a start index beyond the dimension",
         ocean + " temp lon lat 'dimension_values=depth 5 6' value_selection_method=BY_INDEX",
         {"238 [dimension_values]", "5 is not an index of depth"}},
        {"a row on x",
         ocean + " temp lon lat 'dimension_values=lon 1 2' value_selection_method=BY_INDEX",
         {"238 [dimension_values]"}},
        {"an extent that is not four numbers",
         ocean + " temp lon lat extent='10 -2 abc'",
         {"[extent]", "four numbers"}},
        {"a file path",
         Quoted(Fixture("ocean.nc")) + " temp lon lat",
         {"[in_opendap_URL]", "is not an OPeNDAP URL"}},
        {"a URL with a query of its own",
         Quoted(server_->Url("ocean.nc?temp")) + " temp lon lat",
         {"[in_opendap_URL]", "already holds a query"}},
    };
    for (const auto& c : cases) {
        // A steady clock does not jump when the system time is set, so the measured wait is the
        // real one.
        const auto started = std::chrono::steady_clock::now();
        const auto run = Run(c.arguments);
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
                .count();
        // EXPECT and not ASSERT, so that one bad case does not hide the others and the cleanup
        // after the loop is still reached.
        EXPECT_EQ(run.status, 1) << c.what << "\n" << run.All();
        EXPECT_LT(seconds, 20) << c.what;
        for (const std::string& text : c.shown)
            EXPECT_NE(run.All().find(text), std::string::npos) << c.what << ": no " << text << " in\n"
                                                               << run.All();
        // SetUp removed the document, so content found here was written by one of these runs. The
        // cases share the file: a layer kept by one of them also fails the checks after it.
        EXPECT_TRUE(FileBytes(map_).empty()) << c.what << ": a failed run kept a layer";
    }
    ::unsetenv("NCRCENV_RC");
    std::remove(rc.c_str());
}

TEST_F(NcgpOpenDap, CredentialsInTheURLAreNeverShownNorKept) {
    const std::string secret = "s3cr3t-pw";
    // Puts the user name and password right after the "//", where a URL carries them, leaving
    // host, port and path as the server gave them.
    const auto withCredentials = [&](const std::string& path) {
        std::string url = server_->Url(path);
        return url.insert(url.find("//") + 2, "reader:" + secret + "@");
    };
    const auto failed = Run(Quoted(withCredentials("fault/404/ocean.nc")) + " temp lon lat");
    EXPECT_EQ(failed.status, 1) << failed.All();
    // The message still has to name the URL, without the credentials; otherwise a message that
    // says nothing about the URL would pass the check for the password.
    EXPECT_NE(failed.All().find(server_->Url("fault/404/ocean.nc")), std::string::npos) << failed.All();
    EXPECT_EQ(failed.All().find(secret), std::string::npos) << failed.All();

    const auto run = Run(Quoted(withCredentials("ocean.nc")) + " temp lon lat");
    ASSERT_EQ(run.status, 0) << run.All();
    EXPECT_EQ(run.All().find(secret), std::string::npos) << run.All();
    const std::string document = FileBytes(map_);
    // Shows that the layer was really kept with its constrained URL, so the missing password on
    // the next check is not just the result of an empty document.
    EXPECT_NE(document.find(server_->Url("ocean.nc?temp")), std::string::npos) << document;
    EXPECT_EQ(document.find(secret), std::string::npos) << document;
    const auto shown = Show("temp_Layer");
    EXPECT_EQ(shown.All().find(secret), std::string::npos) << shown.All();
}

}  // namespace
