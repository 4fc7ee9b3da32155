// "MakeOPeNDAPRasterLayer" through the module's entry point, on local files where the server does not
// matter: the constraint expression it writes, the candidate lists its rows narrow to, the value search on
// the narrowed data set, and the failures of a run that must say why.

#include <gtest/gtest.h>

#include "module/layer_tools/DimensionValueIndex.h"
#include "module/layer_tools/GPMakeOPeNDAPRasterLayer.h"
#include "module/layer_tools/OPeNDAPLayerValidation.h"
#include "module/layer_tools/OpenDapConstraint.h"
#include "module/toolkit/ToolIds.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/ITrackCancel.h"
#include "platform/netcdf/INetCDFWorkspaceFactory.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String816.h"
#include "tests/layer_tools/ToolValues.h"

namespace {

using namespace layer_tools_test;
using Tool = GPMakeOPeNDAPRasterLayer;

// Opens a local file through the same factory class a caller of the platform would create. The
// HRESULTs are not looked at: a failure shows as an empty pointer, which the tests check before
// using the workspace.
ComPtr<INetCDFWorkspace> OpenWorkspace(const std::string& path) {
    ComPtr<INetCDFWorkspaceFactory> factory;
    ComPtr<IUnknown> object;
    AfCreateInstance(CLSID_NetCDFWorkspaceFactory, factory.Put());
    if (factory) factory->Open(BString(String816(path).Str()), 0, object.Put());
    return ComPtr<INetCDFWorkspace>::QueryFrom(object);
}

// Both ends are indexes and both belong to the range: 1 to 3 stands for three positions.
DimensionSelection Selection(const char16_t* dimension, LONG start, LONG end) {
    return {String(dimension), start, end};
}

TEST(MakeOPeNDAPRasterLayer, DeclaresItsParametersInOrder) {
    auto tool = CreateTool(CLSID_GPMakeOPeNDAPRasterLayer);
    ASSERT_TRUE(tool);
    ComPtr<IArray> parameters;
    ASSERT_EQ(tool->get_ParameterInfo(parameters.Put()), S_OK);
    // The order is part of the tool's interface: command lines pass the URL, the variable, x and y
    // by position. The count is asserted before the loop because the loop indexes this table with
    // it.
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {u"in_opendap_URL", u"Input OPeNDAP URL"},
        {u"variable", u"Variable"},
        {u"x_dimension", u"X Dimension"},
        {u"y_dimension", u"Y Dimension"},
        {u"out_raster_layer", u"Output Raster Layer"},
        {u"extent", u"Extent"},
        {u"dimension_values", u"Dimension Values"},
        {u"value_selection_method", u"Value Selection Method"},
        {u"cell_registration", u"Cell Registration"}};
    LONG count = 0;
    parameters->GetCount(&count);
    ASSERT_EQ(count, static_cast<LONG>(expected.size()));
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IUnknown> element;
        parameters->GetElement(i, element.Put());
        auto parameter = ComPtr<IGPParameter>::QueryFrom(element);
        ASSERT_TRUE(parameter) << i;
        BString name, label;
        parameter->GetName(&name);
        parameter->GetDisplayName(&label);
        EXPECT_EQ(name.Str(), expected[i].first) << i;
        EXPECT_EQ(label.Str(), expected[i].second) << i;
    }
    // Nothing has been set on these parameters, so the texts read here are the defaults.
    EXPECT_EQ(Text(parameters.Get(), Tool::kValueSelectionMethod), u"BY_VALUE");
    EXPECT_EQ(Text(parameters.Get(), Tool::kCellRegistration), u"CENTER");
}

TEST(OpenDapConstraint, AsksForXAndYWholeTheRowsRangesAndTheFirstIndexOfTheRest) {
    auto workspace = OpenWorkspace(Fixture("ocean.nc"));
    ASSERT_TRUE(workspace);
    struct Case {
        const char* what;
        const char16_t *x, *y;
        std::vector<DimensionSelection> selections;
        std::u16string expected;
    };
    // Each hyperslab is start:stride:last. In the first case time has a row, giving [1:1:3]; depth
    // has none and stays at its first index, [0:1:0]; lat and lon are x and y and come whole, 6
    // and 8 long, as [0:1:5] and [0:1:7]. The coordinate variables repeat the ranges of the array,
    // so they keep matching it position by position. Names match without regard to case, but the
    // expression carries the data set's own spelling.
    const Case cases[] = {
        {"one row, names in another case",
         u"LON",
         u"lat",
         {Selection(u"TIME", 1, 3)},
         u"u?temp[1:1:3][0:1:0][0:1:5][0:1:7],time[1:1:3],depth[0:1:0],lat[0:1:5],lon[0:1:7]"},
        {"no row",
         u"lon",
         u"lat",
         {},
         u"u?temp[0:1:0][0:1:0][0:1:5][0:1:7],time[0:1:0],depth[0:1:0],lat[0:1:5],lon[0:1:7]"},
        {"two rows of one dimension: the first counts",
         u"lon",
         u"lat",
         {Selection(u"depth", 2, 2), Selection(u"Depth", 0, 1)},
         u"u?temp[0:1:0][2:1:2][0:1:5][0:1:7],time[0:1:0],depth[2:1:2],lat[0:1:5],lon[0:1:7]"},
    };
    for (const auto& c : cases) {
        String expression;
        ASSERT_EQ(BuildOpenDapConstraint(workspace.Get(), String(u"u"), BString(u"temp"), BString(c.x),
                                         BString(c.y), c.selections, &expression),
                  S_OK)
            << c.what;
        EXPECT_EQ(expression.Str(), c.expected) << c.what;
    }
    // A variable the file does not hold is refused instead of being written into a URL for the
    // server to reject.
    String expression;
    EXPECT_EQ(BuildOpenDapConstraint(workspace.Get(), String(u"u"), BString(u"salinity"), BString(u"lon"),
                                     BString(u"lat"), {}, &expression),
              E_INVALIDARG);
}

TEST(OpenDapConstraint, RowListsNarrowToTheirRange) {
    struct Case {
        LONG row, start, end;
        std::vector<std::string> kept;
    };
    // Ranges are clipped to the list: -3 to 0 keeps only index 0, and 2 to 9 keeps 2 and 3. A
    // start after the end, 3 to 1, empties the list. Row 5 has no list here, since there is only
    // one, and the call leaves the lists as they were.
    const Case cases[] = {
        {0, 1, 2, {"b", "c"}},           {0, -3, 0, {"a"}}, {0, 2, 9, {"c", "d"}}, {0, 3, 1, {}},
        {5, 0, 1, {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        // Trimming edits the lists in place, so each case starts from a fresh copy.
        DimensionValueLists lists = {{"a", "b", "c", "d"}};
        TrimDimensionValueList(&lists, c.row, Selection(u"t", c.start, c.end));
        EXPECT_EQ(lists[0], c.kept) << c.row << " " << c.start << ":" << c.end;
    }
}

TEST(OpenDapConstraint, FindsAValueOnTheNarrowedDataSet) {
    auto workspace = OpenWorkspace(Fixture("ocean.nc"));
    ASSERT_TRUE(workspace);
    const std::vector<std::string> four = {"2020-01-01", "2020-01-02", "2020-01-03", "2020-01-04"};
    // The result is a position in the list passed in, counted from 0. A value between two entries,
    // such as 15 between 10 and 20, is not moved to a neighbour but gives -1, and so does an empty
    // list.
    EXPECT_EQ(FindDimensionValueIndex(workspace.Get(), BString(u"time"), BString(u"2020-01-03"), four), 2);
    EXPECT_EQ(FindDimensionValueIndex(workspace.Get(), BString(u"depth"), BString(u"20"), {"5", "10", "20"}),
              2);
    EXPECT_EQ(FindDimensionValueIndex(workspace.Get(), BString(u"depth"), BString(u"15"), {"5", "10", "20"}),
              -1);
    EXPECT_EQ(FindDimensionValueIndex(workspace.Get(), BString(u"time"), BString(u"2020-01-03"), {}), -1);
    // Without a workspace the answer is 0, not -1, though the date stands at position 2 of the
    // list.
    EXPECT_EQ(FindDimensionValueIndex(nullptr, BString(u"time"), BString(u"2020-01-03"), four), 0);
}

struct ToolRun {
    HRESULT result = S_OK;
    std::string messages;
};

// Each call makes a new tool object, so whether Validate ran before Execute depends on the flag
// alone. The rows are indexes because the selection method is BY_INDEX; an empty text leaves the
// parameter unset.
ToolRun Execute(const std::string& input, bool validate, const std::u16string& rows) {
    auto tool = CreateTool(CLSID_GPMakeOPeNDAPRasterLayer);
    auto values = Values(tool.Get(), {{Tool::kInOpenDapUrl, String816(input).Str()},
                                      {Tool::kVariable, u"temp"},
                                      {Tool::kXDimension, u"lon"},
                                      {Tool::kYDimension, u"lat"},
                                      {Tool::kOutRasterLayer, u"slice"},
                                      {Tool::kValueSelectionMethod, u"BY_INDEX"}});
    if (!rows.empty()) SetText(values.Get(), Tool::kDimensionValues, rows);
    if (validate) {
        ComPtr<IGPMessages> validation;
        ComPtr<IGPEnvironmentManager> environment;
        AfCreateInstance(CLSID_GPEnvironmentManager, environment.Put());
        // Validation writes to a message list of its own, so the ToolRun reports only what Execute
        // said.
        tool->Validate(values.Get(), VARIANT_TRUE, environment.Get(), validation.Put());
    }
    ComPtr<ITrackCancel> cancel;
    ComPtr<IGPMessages> messages;
    AfCreateInstance(CLSID_TrackCancel, cancel.Put());
    AfCreateInstance(CLSID_GPMessages, messages.Put());
    ToolRun run;
    run.result = tool->Execute(values.Get(), cancel.Get(), nullptr, messages.Get());
    run.messages = AllMessageTexts(messages.Get());
    return run;
}

TEST(MakeOPeNDAPRasterLayer, ARunThatCannotGoOnFailsAndSaysWhy) {
    struct Case {
        const char* what;
        std::string input;
        bool validate;
        std::u16string rows;
        const char* said;
    };
    // Both cases skip Validate. The row in the first is what makes the run insist on it; the
    // second has no row and gets as far as opening the data set, where port 1 of the loopback
    // refuses the connection.
    const Case cases[] = {
        {"a tool object never validated, with a row", Fixture("ocean.nc"), false, u"time 1 2",
         "not validated"},
        {"a data set that does not open", "http://127.0.0.1:1/ocean.nc", false, u"", "connection refused"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Execute(c.input, c.validate, c.rows);
        EXPECT_TRUE(FAILED(run.result)) << c.what;
        EXPECT_NE(run.messages.find(c.said), std::string::npos) << c.what << "\n" << run.messages;
    }
}

}  // namespace
