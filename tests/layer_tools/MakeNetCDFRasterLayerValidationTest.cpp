/*
 * Runs the tool's Validate on small NetCDF fixtures and checks what it leaves behind: texts
 * written back into the parameter values, domains offered as choices, and messages kept by
 * parameter index. The Validate helper makes a new tool and a new value array for a call, so no
 * state passes from one test to the next. Tests read the results by parameter index. The domain of
 * the dimension values is composite: its member 0 lists the dimensions that can be fixed, and its
 * member 1 is again composite, with candidate lists for the rows.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "module/layer_tools/GPMakeNetCDFRasterLayer.h"
#include "module/toolkit/ToolIds.h"
#include "platform/com/TextEncoding.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "tests/layer_tools/ToolValues.h"

namespace {

using namespace layer_tools_test;

using Tool = GPMakeNetCDFRasterLayer;

// Holds the tool together with the values and messages of its run, so they can be read after the
// helper returns. A result of E_FAIL before the call cannot be mistaken for success.
struct Validated {
    ComPtr<IGPFunction> tool;
    ComPtr<IArray> values;
    ComPtr<IGPMessages> messages;
    HRESULT result = E_FAIL;
};

// Callers pass only the parameters they set beyond the input file. texts is taken by value because
// the file path is inserted into it, and a braced list at the call can be changed that way without
// a copy in the caller.
Validated Validate(const char* fixture, std::vector<std::pair<LONG, std::u16string>> texts) {
    Validated v;
    v.tool = CreateTool(CLSID_GPMakeNetCDFRasterLayer);
    texts.insert(texts.begin(), {Tool::kInNetCDFFile, TextEncoding::Utf8ToUtf16(Fixture(fixture))});
    v.values = Values(v.tool.Get(), texts);
    ComPtr<IGPEnvironmentManager> environment;
    AfCreateInstance(CLSID_GPEnvironmentManager, environment.Put());
    v.result = v.tool->Validate(v.values.Get(), VARIANT_TRUE, environment.Get(), v.messages.Put());
    return v;
}

// A domain that is not composite gives an empty pointer. Calls are nested to go deeper: member 1
// of the table domain, then member 0 of that, is the candidate list of the first row.
ComPtr<IGPDomain> Member(IGPDomain* composite, LONG index) {
    auto members = ComPtr<ICompositeDomain>::QueryFrom(composite);
    ComPtr<IGPDomain> member;
    if (members) members->GetDomain(index, member.Put());
    return member;
}

// The count of -1 marks a domain that is not composite, which keeps it apart from a composite
// domain without members. The first test needs that difference: with no rows given it expects
// exactly 0.
LONG MemberCount(IGPDomain* composite) {
    auto members = ComPtr<ICompositeDomain>::QueryFrom(composite);
    LONG count = -1;
    if (members) members->GetCount(&count);
    return count;
}

using Codes16 = std::vector<std::u16string>;

// Only the file is given, so the variable, x, y and the output name must all be derived from it.
// The output name is the variable's name with _Layer added: temp gives temp_Layer.
TEST(MakeNetCDFRasterLayerValidation, AFileAloneGivesTheChoicesAndTheDefaults) {
    auto v = Validate("latlon_time_depth.nc", {});
    ASSERT_EQ(v.result, S_OK);
    EXPECT_EQ(Text(v.values.Get(), Tool::kVariable), u"temp");
    EXPECT_EQ(Codes(Domain(v.values.Get(), Tool::kVariable).Get()), Codes16{u"temp"});
    EXPECT_EQ(Text(v.values.Get(), Tool::kXDimension), u"lon");
    EXPECT_EQ(Text(v.values.Get(), Tool::kYDimension), u"lat");
    // time is absent from the x choices but present in the band choices. The band list also keeps
    // lat and lon although y and x hold them by default; choosing one of those as the band is
    // refused by a message, not by the list.
    EXPECT_EQ(Codes(Domain(v.values.Get(), Tool::kXDimension).Get()), (Codes16{u"depth", u"lat", u"lon"}));
    EXPECT_EQ(Codes(Domain(v.values.Get(), Tool::kBandDimension).Get()),
              (Codes16{u"time", u"depth", u"lat", u"lon"}));
    EXPECT_EQ(Text(v.values.Get(), Tool::kOutRasterLayer), u"temp_Layer");
    // With lon and lat taken as x and y, time and depth are left to fix. Member 1 exists even when
    // there are no rows, and is then empty.
    auto table = Domain(v.values.Get(), Tool::kDimensionValues);
    EXPECT_EQ(MemberCount(table.Get()), 2);
    EXPECT_EQ(Codes(Member(table.Get(), 0).Get()), (Codes16{u"time", u"depth"}));
    EXPECT_EQ(MemberCount(Member(table.Get(), 1).Get()), 0);
    for (LONG index : {Tool::kInNetCDFFile, Tool::kVariable, Tool::kXDimension, Tool::kYDimension,
                       Tool::kOutRasterLayer, Tool::kDimensionValues})
        EXPECT_EQ(Message(v.messages.Get(), index).first, 0);
}

// A case looks at one parameter only, so it says nothing about messages that the same input may
// put on others. The pair {0, 0} stands for no message.
TEST(MakeNetCDFRasterLayerValidation, ParameterMessagesNameTheParameterAtFault) {
    struct Case {
        const char* what;
        const char* fixture;
        std::vector<std::pair<LONG, std::u16string>> texts;
        LONG index;
        std::pair<LONG, LONG> message;
    };
    // Parameters not set here fall back to the file's defaults, and the checks use those: a band
    // of lat clashes with a y that was never given, because y becomes lat. Names are compared
    // without regard to case, so x = lat and y = LAT are the same dimension. A clash of x and y is
    // expected on whichever of the two is looked at. A file without a usable variable is reported
    // on the file parameter, not on the variable.
    const Case cases[] = {
        {"unknown variable",
         "latlon_time_depth.nc",
         {{Tool::kVariable, u"salinity"}},
         Tool::kVariable,
         {100, 244}},
        {"x no dimension of the variable",
         "latlon_time_depth.nc",
         {{Tool::kXDimension, u"lonx"}},
         Tool::kXDimension,
         {100, 2073}},
        {"y no dimension of the variable",
         "latlon_time_depth.nc",
         {{Tool::kYDimension, u"station"}},
         Tool::kYDimension,
         {100, 2073}},
        {"x equal to y",
         "latlon_time_depth.nc",
         {{Tool::kXDimension, u"lat"}, {Tool::kYDimension, u"LAT"}},
         Tool::kXDimension,
         {100, 254}},
        {"y equal to x",
         "latlon_time_depth.nc",
         {{Tool::kXDimension, u"lat"}, {Tool::kYDimension, u"lat"}},
         Tool::kYDimension,
         {100, 254}},
        {"band equal to y",
         "latlon_time_depth.nc",
         {{Tool::kBandDimension, u"lat"}},
         Tool::kBandDimension,
         {100, 254}},
        {"band no dimension",
         "latlon_time_depth.nc",
         {{Tool::kBandDimension, u"level"}},
         Tool::kBandDimension,
         {100, 237}},
        {"a usable band",
         "latlon_time_depth.nc",
         {{Tool::kBandDimension, u"depth"}},
         Tool::kBandDimension,
         {0, 0}},
        {"no usable variable", "flat.nc", {}, Tool::kInNetCDFFile, {100, 3388}},
        {"an unevenly spaced y",
         "uneven_axes.nc",
         {{Tool::kVariable, u"uneven"}, {Tool::kYDimension, u"ulat"}},
         Tool::kYDimension,
         {100, 2073}},
        {"longitudes across the seam",
         "uneven_axes.nc",
         {{Tool::kVariable, u"wrapped"}},
         Tool::kXDimension,
         {0, 0}},
    };
    for (const auto& c : cases) {
        auto v = Validate(c.fixture, c.texts);
        // A bad parameter does not make the call fail: the result stays S_OK and the fault is
        // found only in the messages.
        EXPECT_EQ(v.result, S_OK) << c.what;
        EXPECT_EQ(Message(v.messages.Get(), c.index), c.message) << c.what;
    }
}

TEST(MakeNetCDFRasterLayerValidation, AnInputThatIsNotNetCDFIsNamedWithTheReason) {
    // The text file is written where Fixture points because the Validate helper sends the bare
    // name through Fixture again; another folder would test a missing file instead.
    const std::string path = Fixture("not_netcdf_validation.nc");
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(file);
    std::fputs("just text\n", file);
    std::fclose(file);
    auto v = Validate("not_netcdf_validation.nc", {});
    // Removed only after validation has read it, and before the checks, so a failing check leaves
    // no file among the fixtures.
    std::remove(path.c_str());
    EXPECT_EQ(v.result, S_OK);
    EXPECT_EQ(Message(v.messages.Get(), Tool::kInNetCDFFile).first, 100);
    const std::string text = MessageText(v.messages.Get(), Tool::kInNetCDFFile);
    // The closing quote is part of the search, so the message must end the quoted name with the
    // full path.
    EXPECT_NE(text.find(path + "\" as NetCDF"), std::string::npos) << text;
}

// A message on the variable or an x or y not given keeps its place: no 2073 for a dimension without a name.
TEST(MakeNetCDFRasterLayerValidation, XAndYChecksGiveWayToBetterMessages) {
    // lon and lat cannot be judged against the dimensions of a variable that does not exist, so
    // only the variable carries a message.
    auto unknown =
        Validate("latlon_time_depth.nc",
                 {{Tool::kVariable, u"salinity"}, {Tool::kXDimension, u"lon"}, {Tool::kYDimension, u"lat"}});
    EXPECT_EQ(Message(unknown.messages.Get(), Tool::kVariable), (std::pair<LONG, LONG>{100, 244}));
    EXPECT_EQ(Message(unknown.messages.Get(), Tool::kXDimension), (std::pair<LONG, LONG>{0, 0}));
    EXPECT_EQ(Message(unknown.messages.Get(), Tool::kYDimension), (std::pair<LONG, LONG>{0, 0}));

    // With nothing given and no default found, x and y get 237, the code that an unknown band gets
    // too, and not the 2073 of a named dimension that does not fit.
    auto empty = Validate("no_default_axes.nc", {});
    EXPECT_EQ(Message(empty.messages.Get(), Tool::kXDimension), (std::pair<LONG, LONG>{100, 237}));
    EXPECT_EQ(Message(empty.messages.Get(), Tool::kYDimension), (std::pair<LONG, LONG>{100, 237}));
}

// The text "y" is the name of a dimension in this fixture, here given for the x parameter. It is
// accepted and kept although the file offers no default axes, while time given for the y parameter
// is still refused.
TEST(MakeNetCDFRasterLayerValidation, WithoutDefaultAxesTheUsersOwnChoicesAreChecked) {
    auto v = Validate("no_default_axes.nc", {{Tool::kXDimension, u"y"}, {Tool::kYDimension, u"time"}});
    EXPECT_EQ(Codes(Domain(v.values.Get(), Tool::kXDimension).Get()), Codes16{u"y"});
    EXPECT_EQ(Text(v.values.Get(), Tool::kXDimension), u"y");
    EXPECT_EQ(Message(v.messages.Get(), Tool::kXDimension), (std::pair<LONG, LONG>{0, 0}));
    EXPECT_EQ(Message(v.messages.Get(), Tool::kYDimension), (std::pair<LONG, LONG>{100, 2073}));
}

// The variable has no domain at all here, rather than an empty one, so code reading the choices
// has to allow for a null domain.
TEST(MakeNetCDFRasterLayerValidation, AFileWithoutUsableVariablesOffersNoVariables) {
    auto v = Validate("flat.nc", {});
    EXPECT_FALSE(Domain(v.values.Get(), Tool::kVariable));
    EXPECT_EQ(Text(v.values.Get(), Tool::kVariable), u"");
}

// Rows are separated by semicolons, and a row is a dimension name, a space and a value or index.
TEST(MakeNetCDFRasterLayerValidation, EachDimensionValueRowIsTested) {
    struct Case {
        const char* what;
        const char16_t* rows;
        const char16_t* method;
        LONG message;
        // The expected number of candidate lists in member 1. A refused row gets none, and it does
        // not stop the rows after it: "nothing 0;depth 1" gives the message and still one list,
        // for depth.
        LONG rowDomains;
    };
    // Indexes count from 0. depth has the three values 5, 10 and 20, so index 2 is the last one
    // accepted and 3 is past the end. An inline variable such as %x% has no value yet to compare,
    // so its row passes and still gets its list.
    const Case cases[] = {
        {"values of both extra dimensions", u"time 2000-02-01T00:00:00;depth 10", u"BY_VALUE", 0, 2},
        {"a depth the file does not have", u"depth 11", u"BY_VALUE", 238, 0},
        {"a date the file does not have", u"time 1999-01-01T00:00:00", u"BY_VALUE", 238, 0},
        {"an x dimension", u"lon 100", u"BY_VALUE", 238, 0},
        {"an unknown dimension", u"level 850", u"BY_VALUE", 238, 0},
        {"indexes in range", u"time 1;depth 2", u"BY_INDEX", 0, 2},
        {"an index past the end", u"depth 3", u"BY_INDEX", 238, 0},
        {"a negative index", u"time -1", u"BY_INDEX", 238, 0},
        {"an index that is no number", u"time first", u"by_index", 238, 0},
        {"a bad row before a good one", u"nothing 0;depth 1", u"BY_INDEX", 238, 1},
        {"an inline variable is not looked up", u"depth %x%", u"BY_VALUE", 0, 1},
    };
    for (const auto& c : cases) {
        auto v = Validate("latlon_time_depth.nc",
                          {{Tool::kDimensionValues, c.rows}, {Tool::kValueSelectionMethod, c.method}});
        EXPECT_EQ(Message(v.messages.Get(), Tool::kDimensionValues).second, c.message) << c.what;
        EXPECT_EQ(MemberCount(Member(Domain(v.values.Get(), Tool::kDimensionValues).Get(), 1).Get()),
                  c.rowDomains)
            << c.what;
    }
}

TEST(MakeNetCDFRasterLayerValidation, RowsGetTheirCandidateLists) {
    auto v =
        Validate("latlon_time_depth.nc", {{Tool::kDimensionValues, u"depth 10;time 2000-01-01T00:00:00"}});
    // The lists follow the order of the rows, not that of the dimensions in the file: depth is
    // given first and so is member 0, though the file has time first.
    auto rows = Member(Domain(v.values.Get(), Tool::kDimensionValues).Get(), 1);
    EXPECT_EQ(Codes(Member(rows.Get(), 0).Get()), (Codes16{u"5", u"10", u"20"}));
    // A time at midnight is offered as the date alone, even though the row itself was given with
    // T00:00:00.
    EXPECT_EQ(Codes(Member(rows.Get(), 1).Get()), (Codes16{u"2000-01-01", u"2000-02-01"}));

    // Days that only the file's calendar has are offered as that calendar writes them.
    auto days360 = Validate("model_calendars.nc", {{Tool::kVariable, u"v360"},
                                                   {Tool::kDimensionValues, u"t360 2001-02-30T12:00:00"}});
    // In a 360-day calendar each month has 30 days, so 30 February is a real day and must pass.
    // Its time is noon, which is why that candidate keeps its time part while the two before it
    // show only dates.
    EXPECT_EQ(Message(days360.messages.Get(), Tool::kDimensionValues), (std::pair<LONG, LONG>{0, 0}));
    EXPECT_EQ(
        Codes(Member(Member(Domain(days360.values.Get(), Tool::kDimensionValues).Get(), 1).Get(), 0).Get()),
        (Codes16{u"2001-02-28", u"2001-02-29", u"2001-02-30T12:00:00"}));
    // 1900 is a leap year in the Julian calendar but not in the Gregorian one. Conversion through
    // Gregorian dates would lose 29 February, which has to stand between 28 February and 1 March.
    auto julian = Validate("model_calendars.nc",
                           {{Tool::kVariable, u"vjul"}, {Tool::kDimensionValues, u"tjul 1900-02-29"}});
    EXPECT_EQ(Message(julian.messages.Get(), Tool::kDimensionValues), (std::pair<LONG, LONG>{0, 0}));
    EXPECT_EQ(
        Codes(Member(Member(Domain(julian.values.Get(), Tool::kDimensionValues).Get(), 1).Get(), 0).Get()),
        (Codes16{u"1900-02-28", u"1900-02-29", u"1900-03-01"}));

    auto byIndex = Validate("latlon_time_depth.nc", {{Tool::kDimensionValues, u"depth 0"},
                                                     {Tool::kValueSelectionMethod, u"BY_INDEX"}});
    auto indexRows = Member(Domain(byIndex.values.Get(), Tool::kDimensionValues).Get(), 1);
    // When selecting by index the candidates are the positions 0 to 2 instead of the depths 5, 10
    // and 20.
    EXPECT_EQ(Codes(Member(indexRows.Get(), 0).Get()), (Codes16{u"0", u"1", u"2"}));
}

// Dimension names are matched without regard to case, so "depth 5;DEPTH 20" names one dimension
// twice and ends as a single row.
TEST(MakeNetCDFRasterLayerValidation, RowsNamingOneDimensionTwiceKeepTheLaterOne) {
    // The later row stays, with its dimension written back as the file spells it.
    auto v = Validate("latlon_time_depth.nc", {{Tool::kDimensionValues, u"depth 5;DEPTH 20"}});
    EXPECT_EQ(Text(v.values.Get(), Tool::kDimensionValues), u"depth 20");
}

// The band dimension varies from band to band and so has no single value to fix. With level as the
// band, only time remains in the list.
TEST(MakeNetCDFRasterLayerValidation, ABandIsLeftOutOfTheDimensionsToFix) {
    auto v = Validate("bands.nc", {{Tool::kBandDimension, u"level"}});
    EXPECT_EQ(Codes(Member(Domain(v.values.Get(), Tool::kDimensionValues).Get(), 0).Get()), Codes16{u"time"});
    EXPECT_EQ(Message(v.messages.Get(), Tool::kBandDimension), (std::pair<LONG, LONG>{0, 0}));
}

// The name made from the variable fills an output that was left empty; it must not replace one the
// user gave.
TEST(MakeNetCDFRasterLayerValidation, AnAlteredOutputKeepsItsName) {
    auto v = Validate("latlon_time_depth.nc", {{Tool::kOutRasterLayer, u"my_layer"}});
    EXPECT_EQ(Text(v.values.Get(), Tool::kOutRasterLayer), u"my_layer");
}

}  // namespace

TEST(MakeNetCDFRasterLayerValidation, NamesAreWrittenBackAsTheFileSpellsThem) {
    auto v = Validate("case_names.nc", {{Tool::kVariable, u"PAIR"},
                                        {Tool::kXDimension, u"Lon"},
                                        {Tool::kYDimension, u"LAT"},
                                        {Tool::kBandDimension, u"LEVEL"},
                                        {Tool::kDimensionValues, u"TIME 2024-01-02"}});
    // A name that matches exactly one name in the file but for case takes the file's spelling,
    // whichever way the case differs: PAIR becomes pair, and Lon becomes LON.
    EXPECT_EQ(Text(v.values.Get(), Tool::kVariable), u"pair");
    EXPECT_EQ(Text(v.values.Get(), Tool::kXDimension), u"LON");
    EXPECT_EQ(Text(v.values.Get(), Tool::kYDimension), u"lat");
    // level and Level differ from LEVEL only in case: either could be meant, so neither is taken.
    EXPECT_EQ(Text(v.values.Get(), Tool::kBandDimension), u"LEVEL");
    // An ambiguous name has its own code, apart from the 237 of a name that matches nothing, and
    // the text stays as typed.
    EXPECT_EQ(Message(v.messages.Get(), Tool::kBandDimension), (std::pair<LONG, LONG>{100, 952}));
    // Only the dimension name in the row is respelled; the value after it is kept.
    EXPECT_EQ(Text(v.values.Get(), Tool::kDimensionValues), u"time 2024-01-02");
}
