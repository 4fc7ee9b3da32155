// "ncgp run MakeNetCDFRasterLayer" on the fixtures: the exit status and the messages a user sees.

#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "tests/layer_tools/ToolValues.h"

#ifdef NCGP_EXECUTABLE

namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome RunNcgp(const std::string& arguments) {
    const std::string registry = "/tmp/layer-tools-registry-" + std::to_string(::getpid()) + ".json";
    const std::string command =
        "NCGP_REGISTRY='" + registry + "' '" + std::string(NCGP_EXECUTABLE) + "' " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return outcome;
    std::array<char, 4096> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) outcome.output += buffer.data();
    const int status = ::pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::remove(registry.c_str());
    return outcome;
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

TEST(NcgpRun, MakeNetCDFRasterLayerReportsItsOutcome) {
    const std::string file = Quoted(layer_tools_test::Fixture("latlon_time_depth.nc"));
    struct Case {
        const char* what;
        std::string arguments;
        int status;
        const char* shown;
    };
    const Case cases[] = {
        {"by value",
         "run MakeNetCDFRasterLayer " + file +
             " temp lon lat 'dimension_values=time 2000-02-01T00:00:00;depth 10'",
         0, ""},
        {"by index, upper left",
         "run MakeNetCDFRasterLayer " + file +
             " temp lon lat 'dimension_values=time 1;depth 2' value_selection_method=BY_INDEX"
             " cell_registration=UPPER_LEFT",
         0, ""},
        {"an index past the end",
         "run MakeNetCDFRasterLayer " + file +
             " temp lon lat 'dimension_values=depth 7' value_selection_method=BY_INDEX",
         1, "238 [dimension_values]"},
        {"an unknown dimension",
         "run MakeNetCDFRasterLayer " + file + " temp lon lat 'dimension_values=level 850'", 1,
         "238 [dimension_values]"},
        {"an unknown variable", "run MakeNetCDFRasterLayer " + file + " salinity lon lat", 1,
         "244 [variable]"},
        {"a y the variable lacks", "run MakeNetCDFRasterLayer " + file + " temp lon level", 1,
         "[y_dimension]"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunNcgp(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.what << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find(c.shown), std::string::npos) << c.what << "\n" << outcome.output;
    }
}

}  // namespace

#endif
