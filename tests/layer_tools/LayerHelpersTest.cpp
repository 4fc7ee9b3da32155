/*
 * Checks the helpers behind the layer tools: naming an output layer, reading dimensions and
 * parameters of a NetCDF file, turning variants into display texts and finding a colour ramp. Most
 * tests run a table of inputs through one function and compare texts. Values and workspaces are
 * made through the platform's own classes, and the files come from the test fixtures. Several
 * helpers return S_OK with an empty pointer when there is nothing to give, so these tests check
 * the pointer as well as the result.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "module/layer_tools/DisplayConversions.h"
#include "module/layer_tools/GPMakeNetCDFRasterLayer.h"
#include "module/layer_tools/LayerNames.h"
#include "module/layer_tools/NetCDFLayerHelpers.h"
#include "module/toolkit/ToolIds.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/netcdf/INetCDFWorkspaceFactory.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String816.h"
#include "platform/runtime/Variant.h"
#include "tests/layer_tools/ToolValues.h"

namespace {

using namespace layer_tools_test;
using Tool = GPMakeNetCDFRasterLayer;

// Makes the value through the string data type. Where it is used as StringValue(...).Get(), the
// temporary lives until the end of the full expression, long enough for the call that receives the
// pointer.
ComPtr<IGPValue> StringValue(const char16_t* text) {
    ComPtr<IGPDataType> type;
    AfCreateInstance(CLSID_StringDataType, type.Put());
    ComPtr<IGPValue> value;
    type->CreateValue(text, value.Put());
    return value;
}

// Opens a fixture file directly through the workspace factory. Tests assert the returned pointer
// before they use it.
ComPtr<INetCDFWorkspace> Workspace(const char* fixture) {
    ComPtr<INetCDFWorkspaceFactory> factory;
    AfCreateInstance(CLSID_NetCDFWorkspaceFactory, factory.Put());
    ComPtr<IUnknown> object;
    factory->Open(BString(String816(Fixture(fixture)).View()), 0, object.Put());
    return ComPtr<INetCDFWorkspace>::QueryFrom(object);
}

TEST(LayerNames, TheDefaultNameComesFromTheSourcesBaseName) {
    struct Case {
        const char16_t* source;
        const char16_t* suffix;
        const char16_t* name;
    };
    // The folder and extension are dropped, and of "my file.x2" only the part after the last dot
    // stays. A base name that comes out empty becomes "BASE", but an empty source gives the suffix
    // alone. The last two cases show the limit of 28 characters: 22 letters and "_Layer" just fit,
    // while 30 characters are cut to 28 and the suffix is lost.
    const Case cases[] = {
        {u"/data/sst.nc", u"View", u"sst_View"},
        {u"/data/my file.x2.nc", u"Layer", u"x2_Layer"},
        {u"/data/.hidden.nc", u"Layer", u"BASE_Layer"},
        {u"temp", u"Layer", u"temp_Layer"},
        {u"", u"Layer", u"Layer"},
        {u"abcdefghijklmnopqrstuvwxyz1234", u"Layer", u"abcdefghijklmnopqrstuvwxyz12"},
        {u"abcdefghijklmnopqrstuv", u"Layer", u"abcdefghijklmnopqrstuv_Layer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultOutputName(StringValue(c.source).Get(), c.suffix), c.name)
            << String816Helper::convert(c.source);
}

TEST(LayerNames, NamesInUseAreNumberedAndTheCurrentNameStays) {
    ComPtr<IGPEnvironmentManager> environment;
    ASSERT_EQ(AfCreateInstance(CLSID_GPEnvironmentManager, environment.Put()), S_OK);
    auto names = ComPtr<IGPEnvironmentNames>::QueryFrom(environment);
    ASSERT_TRUE(names);
    names->AddName(u"temp_Layer");
    // Differs in case from "temp_Layer1" but still blocks it, so the first free name is
    // "temp_Layer2".
    names->AddName(u"TEMP_LAYER1");
    auto tool = CreateTool(CLSID_GPMakeNetCDFRasterLayer);
    auto values = Values(tool.Get(), {});
    ComPtr<IUnknown> output;
    values->GetElement(Tool::kOutRasterLayer, output.Put());

    BString name;
    ComPtr<IGPValue> value;
    ASSERT_EQ(MakeUniqueLayerName(nullptr, environment.Get(), u"Layer", output.Get(),
                                  StringValue(u"temp").Get(), 1, &name, value.Put()),
              S_OK);
    EXPECT_EQ(name.Str(), u"temp_Layer2");
    ASSERT_TRUE(value);
    BString text;
    value->GetAsText(&text);
    EXPECT_EQ(text.Str(), u"temp_Layer2");

    // The output now holds the default name in another case. That name counts as the layer's own:
    // it is not numbered although it is in use, and no new value is made.
    SetText(values.Get(), Tool::kOutRasterLayer, u"temp_layer");
    ASSERT_EQ(MakeUniqueLayerName(nullptr, environment.Get(), u"Layer", output.Get(),
                                  StringValue(u"temp").Get(), 1, &name, value.Put()),
              S_OK);
    EXPECT_EQ(name.Str(), u"temp_Layer");
    EXPECT_FALSE(value);

    // Without an environment there are no names to check against, and the call fails.
    EXPECT_EQ(MakeUniqueLayerName(nullptr, nullptr, u"Layer", output.Get(), StringValue(u"sst").Get(), 1,
                                  &name, value.Put()),
              E_FAIL);
}

TEST(NetCDFLayerHelpers, CommonDimensionsCountEachVariableOnce) {
    auto workspace = Workspace("shared_dimensions.nc");
    ASSERT_TRUE(workspace);
    struct Case {
        std::vector<const char16_t*> variables;
        std::vector<std::u16string> common;
    };
    // A dimension is common when each chosen variable has it: a and b share three, a and cov only
    // lat, a and c none. An empty choice gives an empty list.
    const Case cases[] = {
        {{u"a", u"b"}, {u"lat", u"lon", u"time"}},
        {{u"a", u"cov"}, {u"lat"}},
        {{u"cov"}, {u"lat"}},
        {{u"a", u"c"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        ComPtr<IMultiValue> chosen;
        ASSERT_EQ(AfCreateInstance(CLSID_MultiValue, chosen.Put()), S_OK);
        ComPtr<IGPDataType> type;
        AfCreateInstance(CLSID_StringDataType, type.Put());
        chosen->PutMemberDataType(type.Get());
        for (const char16_t* v : c.variables) chosen->AddValue(StringValue(v).Get());
        ComPtr<IStringArray> list;
        GetCommonDimensions(workspace.Get(), chosen.Get(), list.Put());
        // A list is expected even when no dimension is common; only its count is 0.
        ASSERT_TRUE(list);
        std::vector<std::u16string> names;
        LONG count = 0;
        list->GetCount(&count);
        for (LONG i = 0; i < count; ++i) {
            BString name;
            list->GetElement(i, &name);
            names.push_back(name.Str());
        }
        // Sorted so that the test does not depend on the order in which the dimensions are found.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.common) << c.variables.size();
    }
}

TEST(NetCDFLayerHelpers, DimensionValuesAreLookedUpAndUnknownDimensionsPass) {
    auto workspace = Workspace("latlon_time_depth.nc");
    ASSERT_TRUE(workspace);
    // The depth 10 is in the file and 11 is not; times are given as ISO texts. A dimension the
    // file lacks, such as "level", and a null value count as existing, so false means only that a
    // known dimension lacks the value.
    EXPECT_TRUE(DimensionValueExists(StringValue(u"10").Get(), u"depth", workspace.Get()));
    EXPECT_FALSE(DimensionValueExists(StringValue(u"11").Get(), u"depth", workspace.Get()));
    EXPECT_TRUE(DimensionValueExists(StringValue(u"2000-02-01T00:00:00").Get(), u"time", workspace.Get()));
    EXPECT_TRUE(DimensionValueExists(StringValue(u"3").Get(), u"level", workspace.Get()));
    EXPECT_TRUE(DimensionValueExists(nullptr, u"depth", workspace.Get()));
}

TEST(NetCDFLayerHelpers, TheCellRegistrationKeywordBecomesItsPosition) {
    auto tool = CreateTool(CLSID_GPMakeNetCDFRasterLayer);
    // Keywords match without regard to case. An unknown word and an empty text both give "0", the
    // same code as CENTER.
    for (const auto& [text, code] :
         std::vector<std::pair<std::u16string, std::u16string>>{{u"CENTER", u"0"},
                                                                {u"lower_left", u"1"},
                                                                {u"UPPER_LEFT", u"2"},
                                                                {u"MIDDLE", u"0"},
                                                                {u"", u"0"}}) {
        auto values = Values(tool.Get(), {{Tool::kCellRegistration, text}});
        String out;
        EXPECT_EQ(GetCodedParameterValue(values.Get(), Tool::kCellRegistration, &out), S_OK);
        EXPECT_EQ(out.Str(), code) << String816Helper::convert(text);
    }
}

TEST(NetCDFLayerHelpers, OpeningAFileThatIsNoNetCDFGivesNoWorkspace) {
    auto tool = CreateTool(CLSID_GPMakeNetCDFRasterLayer);
    auto values = Values(tool.Get(),
                         {{Tool::kInNetCDFFile, String816(Fixture("latlon_time_depth.cdl.missing")).Str()}});
    ComPtr<INetCDFWorkspace> workspace;
    // A file that cannot be opened still gives S_OK, so callers have to test the workspace
    // pointer; only missing parameter values make the call itself fail.
    EXPECT_EQ(OpenNetCDFWorkspace(values.Get(), Tool::kInNetCDFFile, workspace.Put()), S_OK);
    EXPECT_FALSE(workspace);
    EXPECT_EQ(OpenNetCDFWorkspace(nullptr, Tool::kInNetCDFFile, workspace.Put()), E_FAIL);
}

TEST(DisplayConversions, DatesBecomeISOTextsAndTheRestFollowsTheTypeRules) {
    struct Case {
        DATE date;
        const char16_t* text;
    };
    // A DATE counts days from 1899-12-30, with the time of day in the fraction, and midnight is
    // shown as a date alone. Half a second past midnight shows no time either. For negative dates
    // the fraction still counts forward: -657434.25 is 06:00 on the day -657434, not 18:00 on the
    // day before. Days before year 100 or after 9999 give "<?>", still with S_OK.
    const Case cases[] = {
        {36526.0, u"2000-01-01"},
        {36526.5, u"2000-01-01T12:00:00"},
        {36526.0 + 0.5 / 86400, u"2000-01-01"},
        {-657434.0, u"0100-01-01"},
        {-657434.25, u"0100-01-01T06:00:00"},
        {-657435.0, u"<?>"},
        {-657436.0, u"<?>"},
        {2958466.0, u"<?>"},
    };
    for (const auto& c : cases) {
        Variant source = Variant::FromDate(c.date);
        Variant out;
        ASSERT_EQ(ChangeVariantTypeForDisplay(out.Put(), &source.Get(), 0, VT_BSTR), S_OK) << c.date;
        ASSERT_EQ(out.Type(), VT_BSTR);
        EXPECT_EQ(std::u16string(out.Get().bstrVal), c.text) << c.date;
    }
    Variant twelve(u"12");
    // Detach hands the string over to the bare VARIANT. Source and destination are then the same
    // variant, so the conversion must read the text before it replaces it; the resulting integer
    // needs no clearing.
    VARIANT inPlace = twelve.Detach();
    ASSERT_EQ(ChangeVariantTypeForDisplay(&inPlace, &inPlace, 0, VT_I4), S_OK);
    EXPECT_EQ(inPlace.vt, VT_I4);
    EXPECT_EQ(inPlace.lVal, 12);
    EXPECT_EQ(ChangeVariantTypeForDisplay(nullptr, &inPlace, 0, VT_BSTR), E_INVALIDARG);
    EXPECT_EQ(FormatString(u"%li rows", LONG{3}).Str(), u"3 rows");
}

}  // namespace

#include "module/layer_tools/ColorRampLookup.h"

namespace {

TEST(ColorRampLookup, TheFirstRampOfTheNameOrNone) {
    ComPtr<IColorRamp> ramp;
    ASSERT_EQ(FindColorRampByName(u"Spectrum-Full Bright", ramp.Put()), S_OK);
    ASSERT_TRUE(ramp);
    BString name;
    ramp->GetName(&name);
    EXPECT_EQ(name.Str(), u"Spectrum-Full Bright");
    // Part of a name does not match. The result is still S_OK, and the pointer that held the ramp
    // found before is now empty, so callers have to test the pointer.
    EXPECT_EQ(FindColorRampByName(u"Spectrum", ramp.Put()), S_OK);
    EXPECT_FALSE(ramp);
    EXPECT_EQ(FindColorRampByName(u"Spectrum-Full Bright", nullptr), E_POINTER);
}

}  // namespace
