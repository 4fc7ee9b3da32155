// "ncgp run MakeNetCDFRasterLayer" on the fixtures: the exit status and the messages a user sees.

#include <gtest/gtest.h>

#include "tests/layer_tools/NcgpProcess.h"
#include "tests/layer_tools/ToolValues.h"

#ifdef NCGP_EXECUTABLE

namespace {

using layer_tools_test::Quoted;
using layer_tools_test::RunNcgp;

// No map document is given and RunNcgp uses a new registry per call, so the cases do not depend on
// each other or on their order.
TEST(NcgpRun, MakeNetCDFRasterLayerReportsItsOutcome) {
    const std::string file = Quoted(layer_tools_test::Fixture("latlon_time_depth.nc"));
    struct Case {
        const char* what;
        std::string arguments;
        int status;
        // An empty text is found in any output, so the successful cases are judged by their status
        // alone.
        const char* shown;
    };
    // The number tells the kind of refusal and the brackets name the parameter: 238 covers both an
    // index past the end and an unknown dimension, 244 an unknown variable, and 2073 an axis that
    // cannot serve as a coordinate. The last case spans two output lines in one text, so the
    // reason has to follow its refusal directly.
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
        {"a value only the host could fill in, with the reason",
         "run MakeNetCDFRasterLayer " + file + " temp lon lat 'dimension_values=depth %x%'", 1,
         "952: An error occurred: dimension \"depth\" has no value \"%x%\""},
        {"an unevenly spaced y",
         "run MakeNetCDFRasterLayer " + Quoted(layer_tools_test::Fixture("uneven_axes.nc")) +
             " uneven lon ulat",
         1, "2073 [y_dimension]"},
        {"an x of fill values only, with the reason right after the refusal",
         "run MakeNetCDFRasterLayer " + Quoted(layer_tools_test::Fixture("refused_axes.nc")) +
             " unfilled flon lat",
         1,
         "2073 [x_dimension]: Dimension flon cannot serve as a coordinate of the variable.\n"
         "ERROR 952: An error occurred: dimension \"flon\" cannot be the x or y of a raster: its coordinate "
         "variable \"flon\" holds only fill values (-999)"},
    };
    for (const auto& c : cases) {
        const auto outcome = RunNcgp(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.what << "\n" << outcome.All();
        // Both streams are searched, so a case does not have to say where its message is printed.
        EXPECT_NE(outcome.All().find(c.shown), std::string::npos) << c.what << "\n" << outcome.All();
    }
}

}  // namespace

#endif
