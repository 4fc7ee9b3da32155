// Validation of the feature layer and table view tools as a host calls it: the parameters that share a
// multivalue type in the tools' first description have values of their own, the choices and defaults come
// from the file, and a file that does not open is refused at execution as well.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/layer_tools/GPMakeNetCDFFeatureLayer.h"
#include "module/layer_tools/GPMakeNetCDFTableView.h"
#include "module/toolkit/ToolIds.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/ITrackCancel.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "tests/layer_tools/ToolValues.h"

namespace {

using namespace layer_tools_test;
using Feature = GPMakeNetCDFFeatureLayer;
using View = GPMakeNetCDFTableView;

std::u16string U(const std::string& text) {
    return BString::FromUtf8(text).Str();
}

ComPtr<IGPMessages> Validate(IGPFunction* tool, IArray* values) {
    ComPtr<IGPEnvironmentManager> environment;
    AfCreateInstance(CLSID_GPEnvironmentManager, environment.Put());
    ComPtr<IGPMessages> messages;
    EXPECT_TRUE(SUCCEEDED(tool->Validate(values, VARIANT_TRUE, environment.Get(), messages.Put())));
    return messages;
}

TEST(MakeNetCDFFeatureLayerValidation, VariablesAndRowDimensionsHoldValuesOfTheirOwn) {
    struct Case {
        REFCLSID tool;
        LONG variables, rows;
    };
    for (const Case& c : {Case{CLSID_GPMakeNetCDFFeatureLayer, Feature::kVariables, Feature::kRowDimensions},
                          Case{CLSID_GPMakeNetCDFTableView, View::kVariables, View::kRowDimensions}}) {
        auto tool = CreateTool(c.tool);
        ASSERT_TRUE(tool);
        auto values = Values(tool.Get(), {{c.variables, u"temp;name"}});
        ASSERT_TRUE(values);
        EXPECT_EQ(Text(values.Get(), c.variables), u"temp;name");
        EXPECT_EQ(Text(values.Get(), c.rows), u"");
        SetText(values.Get(), c.rows, u"station");
        EXPECT_EQ(Text(values.Get(), c.variables), u"temp;name");
    }
}

TEST(MakeNetCDFFeatureLayerValidation, ChoicesAndDefaultsComeFromTheFile) {
    auto tool = CreateTool(CLSID_GPMakeNetCDFFeatureLayer);
    auto values = Values(
        tool.Get(), {{Feature::kInNetCDFFile, U(Fixture("stations.nc4"))}, {Feature::kVariables, u"temp"}});
    auto messages = Validate(tool.Get(), values.Get());
    EXPECT_EQ(AllMessageTexts(messages.Get()), std::string(10, '\n'));  // every parameter found fine
    // x and y from the variable's coordinates; the choices are the numeric variables along its dimensions.
    EXPECT_EQ(Text(values.Get(), Feature::kXVariable), u"lon");
    EXPECT_EQ(Text(values.Get(), Feature::kYVariable), u"lat");
    const std::vector<std::u16string> coordinates = {u"lon",      u"lat",   u"alt",
                                                     u"obs_time", u"count", u"packed"};
    EXPECT_EQ(Codes(Domain(values.Get(), Feature::kXVariable).Get()), coordinates);
    EXPECT_EQ(Codes(Domain(values.Get(), Feature::kZVariable).Get()), coordinates);
    EXPECT_EQ(Codes(Domain(values.Get(), Feature::kRowDimensions).Get()),
              std::vector<std::u16string>{u"station"});
    EXPECT_EQ(Text(values.Get(), Feature::kOutFeatureLayer), u"temp_Layer");

    // With no variable: every variable is a choice, and one must be chosen.
    values = Values(tool.Get(), {{Feature::kInNetCDFFile, U(Fixture("stations.nc4"))}});
    messages = Validate(tool.Get(), values.Get());
    EXPECT_EQ(Message(messages.Get(), Feature::kVariables).second, 249);
    EXPECT_EQ(Codes(Domain(values.Get(), Feature::kVariables).Get()).size(), 8u);
}

TEST(MakeNetCDFFeatureLayerValidation, AFileThatDoesNotOpenFailsAtExecution) {
    for (REFCLSID clsid : {CLSID_GPMakeNetCDFFeatureLayer, CLSID_GPMakeNetCDFTableView}) {
        auto tool = CreateTool(clsid);
        auto values =
            Values(tool.Get(), {{0, u"/nonexistent/file.nc"}, {1, u"temp"}, {2, u"lon"}, {3, u"lat"}});
        ComPtr<IGPEnvironmentManager> environment;
        AfCreateInstance(CLSID_GPEnvironmentManager, environment.Put());
        ComPtr<ITrackCancel> cancel;
        AfCreateInstance(CLSID_TrackCancel, cancel.Put());
        ComPtr<IGPMessages> messages;
        AfCreateInstance(CLSID_GPMessages, messages.Put());
        EXPECT_TRUE(FAILED(tool->Execute(values.Get(), cancel.Get(), environment.Get(), messages.Get())));
        bool unreadable = false;
        for (const auto& [level, number] : AllMessages(messages.Get()))
            unreadable = unreadable || number == 271;
        EXPECT_TRUE(unreadable) << AllMessageTexts(messages.Get());
    }
}

}  // namespace
