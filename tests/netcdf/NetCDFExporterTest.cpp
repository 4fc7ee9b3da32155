/*
 * Tests the exporter interface, which is queried from the same object that a workspace is opened
 * as. The tests ask which dimensions can serve as x and y, which pair is the default, and which
 * variables go together. S_FALSE is the answer for "there is none", as distinct from an error.
 */
#include "platform/netcdf/StringArray.h"
#include "tests/netcdf/NetCDFTestSupport.h"

namespace {
ComPtr<INetCDFExporter> Exporter(const char* fixture) {
    return ComPtr<INetCDFExporter>::QueryFrom(OpenWorkspace(fixture));
}
}  // namespace

TEST(NetCDFExporter, ValidityAndCoordinateDimensions) {
    auto e = Exporter("bands.nc");
    ASSERT_TRUE(e);
    VARIANT_BOOL valid = VARIANT_FALSE;
    EXPECT_EQ(e->IsValid(&valid), S_OK);
    EXPECT_EQ(valid, VARIANT_TRUE);
    ComPtr<IStringArray> names;
    ASSERT_EQ(e->GetCoordinateDimensions(B("reflectance"), names.Put()), S_OK);
    // The text coordinate of the band dimension cannot serve as x or y.
    EXPECT_EQ(Texts(names.Get()), (std::vector<std::string>{"lon", "lat"}));
    // The station dimension has no coordinate variable, yet it is listed: its indexes can serve as
    // positions. Names come in the variable's own dimension order.
    ASSERT_EQ(e->GetCoordinateDimensions(B("plain"), names.Put()), S_OK);
    EXPECT_EQ(Texts(names.Get()), (std::vector<std::string>{"station", "lat", "lon"}));
}

TEST(NetCDFExporter, DefaultXYDimensions) {
    struct Case {
        const char* fixture;
        const char* variable;
        const char* x;
        const char* y;
    } cases[] = {
        {"latlon_time_depth.nc", "temp", "lon", "lat"},
        {"projected_grid_mapping.nc", "elevation", "x", "y"},
        {"north_to_south.nc", "packed", "longitude", "latitude"},
        {"bands.nc", "reflectance", "lon", "lat"},
        {"model_calendar.nc", "v", "x", "y"},
    };
    // The default can't rest on position alone: reflectance stores lon before lat, while temp
    // stores lat before lon, and both must give lon as x.
    for (const Case& c : cases) {
        auto e = Exporter(c.fixture);
        auto ws = ComPtr<INetCDFWorkspace>::QueryFrom(e);
        ComPtr<IStringArray> dims;
        ASSERT_EQ(ws->GetVariableDimensions(B(c.variable), dims.Put()), S_OK);
        BString x, y;
        EXPECT_EQ(e->GetDefaultXYDimensions(B(c.variable), dims.Get(), 1, &x, &y), S_OK) << c.fixture;
        EXPECT_EQ(x.Utf8(), c.x) << c.fixture;
        EXPECT_EQ(y.Utf8(), c.y) << c.fixture;
    }
    auto e = Exporter("latlon_time_depth.nc");
    BString x, y;
    EXPECT_EQ(e->GetDefaultXYDimensions(B("time"), nullptr, 1, &x, &y), S_FALSE);  // one dimension only
}

TEST(NetCDFExporter, CoordinateNamesCompatibleVariablesAndDimensions) {
    auto e = Exporter("latlon_time_depth.nc");
    ASSERT_TRUE(e);
    BString xName, yName;
    EXPECT_EQ(e->GetXYCoordinateNames(B("lon"), B("lat"), &xName, &yName), S_OK);
    EXPECT_EQ(xName.Utf8(), "lon");
    EXPECT_EQ(yName.Utf8(), "lat");
    auto bands = Exporter("bands.nc");
    // With no coordinate variable for station there is no pair of names to give.
    EXPECT_EQ(bands->GetXYCoordinateNames(B("station"), B("lat"), &xName, &yName), S_FALSE);

    auto all = StringArray::FromUtf8({"time", "temp", "count", "lat", "nothing"});
    ComPtr<IStringArray> compatible;
    // Only the variable itself is left. The candidate temp, which also runs over time, is dropped,
    // as is lat, and the unknown name "nothing" goes without an error.
    ASSERT_EQ(e->GetCompatibleVariables(all.Get(), B("count"), compatible.Put()), S_OK);
    EXPECT_EQ(Texts(compatible.Get()), (std::vector<std::string>{"count"}));
    ASSERT_EQ(e->GetCompatibleVariables(all.Get(), B("time"), compatible.Put()), S_OK);
    EXPECT_EQ(Texts(compatible.Get()), (std::vector<std::string>{"time"}));

    ComPtr<IUnknown> dim;
    EXPECT_EQ(e->GetDimension(B("depth"), dim.Put()), S_OK);
    EXPECT_TRUE(dim);
    // The pointer still holds the depth dimension from the call above, so the next check shows
    // that a failed lookup clears it.
    EXPECT_EQ(e->GetDimension(B("nothing"), dim.Put()), S_FALSE);
    EXPECT_FALSE(dim);
}
