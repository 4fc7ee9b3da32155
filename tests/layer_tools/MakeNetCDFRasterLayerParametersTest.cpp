// The tool's parameter list as a host sees it: each named position holds the parameter the tool's code reads
// there, with the label, direction, kind, default and choices the list declares.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/layer_tools/GPMakeNetCDFRasterLayer.h"
#include "module/toolkit/ToolIds.h"
#include "platform/runtime/BString.h"
#include "tests/layer_tools/ToolValues.h"

namespace {

using namespace layer_tools_test;
using Tool = GPMakeNetCDFRasterLayer;

// Takes over the string a getter returned, so each BSTR may be passed here once and must not be
// freed or used afterwards.
std::u16string Taken(BSTR text) {
    return BString::Attach(text).Str();
}

TEST(MakeNetCDFRasterLayerParameters, EachNamedPositionHoldsItsParameter) {
    // The value is the text a parameter holds before anyone sets it, and codes are its choices in
    // the order of its domain. Empty codes stand for a parameter that offers no choices at this
    // stage.
    struct Case {
        LONG position;
        std::u16string name, label;
        LONG direction, kind;
        std::u16string value;
        std::vector<std::u16string> codes;
    };
    const LONG in = GPParameterDirectionInput, out = GPParameterDirectionOutput;
    const LONG required = GPParameterTypeRequired, optional = GPParameterTypeOptional;
    // Positions come from the tool's own constants, so moving a parameter in the list without
    // changing its constant shows up as a wrong name at that position.
    const Case cases[] = {
        {Tool::kInNetCDFFile, u"in_netCDF_file", u"Input netCDF File", in, required, u"", {}},
        {Tool::kVariable, u"variable", u"Variable", in, required, u"", {}},
        {Tool::kXDimension, u"x_dimension", u"X Dimension", in, required, u"", {}},
        {Tool::kYDimension, u"y_dimension", u"Y Dimension", in, required, u"", {}},
        {Tool::kOutRasterLayer, u"out_raster_layer", u"Output Raster Layer", out, required, u"", {}},
        {Tool::kBandDimension, u"band_dimension", u"Band Dimension", in, optional, u"", {}},
        {Tool::kDimensionValues, u"dimension_values", u"Dimension Values", in, optional, u"", {}},
        {Tool::kValueSelectionMethod,
         u"value_selection_method",
         u"Value Selection Method",
         in,
         optional,
         u"BY_VALUE",
         {u"BY_INDEX", u"BY_VALUE"}},
        {Tool::kCellRegistration,
         u"cell_registration",
         u"Cell Registration",
         in,
         optional,
         u"CENTER",
         {u"CENTER", u"LOWER_LEFT", u"UPPER_LEFT"}},
    };
    auto tool = CreateTool(CLSID_GPMakeNetCDFRasterLayer);
    ASSERT_TRUE(tool);
    // No texts are set and no validation is run, so what is read below are the declared defaults,
    // before any file has influenced them.
    auto values = Values(tool.Get(), {});
    ASSERT_TRUE(values);
    LONG count = 0;
    values->GetCount(&count);
    // Ties the table to the list: a parameter added to the tool fails here until it gets a case of
    // its own.
    EXPECT_EQ(count, static_cast<LONG>(std::size(cases)));
    for (const Case& c : cases) {
        ComPtr<IUnknown> element;
        ASSERT_EQ(values->GetElement(c.position, element.Put()), S_OK) << c.position;
        auto parameter = ComPtr<IGPParameter>::QueryFrom(element);
        ASSERT_TRUE(parameter) << c.position;
        BSTR name = nullptr, label = nullptr;
        // Starting from -1 makes a getter that writes nothing show up as a mismatch instead of
        // passing by chance.
        LONG direction = -1, kind = -1;
        parameter->GetName(&name);
        parameter->GetDisplayName(&label);
        parameter->GetDirection(&direction);
        parameter->GetParameterType(&kind);
        EXPECT_EQ(Taken(name), c.name) << c.position;
        EXPECT_EQ(Taken(label), c.label) << c.position;
        EXPECT_EQ(direction, c.direction) << c.position;
        EXPECT_EQ(kind, c.kind) << c.position;
        EXPECT_EQ(Text(values.Get(), c.position), c.value) << c.position;
        // The order of the choices counts: BY_INDEX is listed before BY_VALUE although BY_VALUE is
        // the default.
        EXPECT_EQ(Codes(Domain(values.Get(), c.position).Get()), c.codes) << c.position;
    }
}

}  // namespace
