// The test server speaks DAP2 as a real OPeNDAP server does: libdap's getdap decodes its DDS, DAS and data
// (XDR) responses to the values of the CDL fixtures, hyperslabs included, and NetCDF-C's DAP client reads
// the same data set as the file itself.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/layer_tools/NcgpProcess.h"
#include "tests/layer_tools/ToolValues.h"
#include "tests/opendap/DapServer.h"

namespace {

using layer_tools_test::Fixture;
using layer_tools_test::Quoted;
using opendap_test::DapServer;

// Runs the command through the shell with stderr folded into the text, so a tool's error message
// shows up when a test fails. The exit status is dropped: callers judge by the text alone. A pipe
// that cannot be opened gives an empty string.
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 4096> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    ::pclose(pipe);
    return out;
}

// One server process serves the whole suite, so its list of requests runs on from test to test; a
// test that looks at them has to clear them first.
class DapServerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = new DapServer(Fixture("")); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    // A failed ASSERT here keeps the test body from running, so no test builds a URL from port 0.
    void SetUp() override { ASSERT_TRUE(server_->Running()) << "the DAP2 test server did not start"; }
    static DapServer* server_;
};
DapServer* DapServerTest::server_ = nullptr;

TEST_F(DapServerTest, LibdapDecodesWhatItSends) {
    if (std::string(NCGP_GETDAP).empty()) GTEST_SKIP() << "getdap (libdap-bin) is not installed";
    struct Case {
        const char* what;
        std::string options, request;
        std::vector<std::string> expected;
    };
    // The expected numbers follow from the indexes: temp is 1000 time + 100 depth + 10 lat + lon,
    // and a hyperslab reads start:stride:last. So temp[3][2][1:2][0:2:6] begins at 3000 + 200 + 10
    // + 0 = 3210, goes by 2 along lon up to 3216, and its second row begins at 3220.
    const Case cases[] = {
        {"the structure, a variable with coordinates as a Grid",
         "-d",
         "ocean.nc",
         {"Grid {", "Float32 temp[time = 4][depth = 3][lat = 6][lon = 8];", "Float64 time[time = 4];",
          "} temp;"}},
        {"the attributes", "-a", "ocean.nc", {"String units \"days since 2020-01-01 00:00:00\";", "-999"}},
        {"a hyperslab of a Grid with its maps",
         "-D",
         "ocean.nc?temp[3][2][1:2][0:2:6]",
         {"Float32 temp[time = 1][depth = 1][lat = 2][lon = 4];",
          "{{{{3210, 3212, 3214, 3216},{3220, 3222, 3224, 3226}}}}",
          "{3}, {20}, {-1.5, -0.5}, {10, 12, 14, 16}"}},
        {"the array of a Grid alone, as a Structure",
         "-D",
         "ocean.nc?temp.temp[0][0][0][0:3]",
         {"Structure {", "{{{{0, 1, 2, 3}}}}"}},
        {"16-bit integers, which travel as 32 bits",
         "-D",
         "surface.nc?Height[1:2][2:3]",
         {"Int16 Height[Lat = 2][Lon = 2];", "{{12, 13},{22, 23}}", "{41, 42}, {-3, -2}"}},
    };
    for (const auto& c : cases) {
        const std::string out =
            Output(std::string(NCGP_GETDAP) + " " + c.options + " " + Quoted(server_->Url(c.request)));
        for (const std::string& text : c.expected)
            EXPECT_NE(out.find(text), std::string::npos) << c.what << ": no " << text << " in\n" << out;
    }
}

TEST_F(DapServerTest, NetCDFReadsTheDataSetAsTheFileHoldsIt) {
    const std::string fromFile = Output("ncdump -v temp " + Quoted(Fixture("ocean.nc")));
    const std::string fromServer = Output("ncdump -v temp " + Quoted(server_->Url("ocean.nc")));
    // Drops the header, which is not compared, and keeps the data section. substr throws if the
    // text is missing, hence the two ASSERTs before the first call.
    const auto values = [](const std::string& dump) { return dump.substr(dump.find("temp =")); };
    ASSERT_NE(fromFile.find("temp ="), std::string::npos) << fromFile;
    ASSERT_NE(fromServer.find("temp ="), std::string::npos) << fromServer;
    EXPECT_EQ(values(fromServer), values(fromFile));
}

TEST_F(DapServerTest, CountsTheBytesOfEveryAnswer) {
    server_->ForgetRequests();
    Output(std::string(NCGP_GETDAP) + " -D " + Quoted(server_->Url("ocean.nc?temp.temp[0][0][0:5][0:7]")));
    const auto requests = server_->Requests();
    ASSERT_FALSE(requests.empty());
    // The latest request is the one for the data; the ASSERT above keeps back() off an empty
    // vector.
    const auto& data = requests.back();
    EXPECT_EQ(data.status, 200);
    EXPECT_NE(data.path.find(".dods"), std::string::npos);
    // The DDS of the answer, then the 48 values with their length written twice.
    EXPECT_GT(data.bytes, 48 * 4 + 8);
    // The limits come to 200 and 400 bytes: 192 of values, 8 of lengths, and less than 200 for the
    // DDS, too little for a second copy of the values beside it.
    EXPECT_LT(data.bytes, 48 * 4 + 8 + 200);
}

}  // namespace
