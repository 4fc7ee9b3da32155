/*
 * Tests the helper object that turns a dimension's values into text for a choice list and turns a
 * chosen text back into an index. The helper works on a workspace passed to each call, or on a
 * dimension object obtained through the exporter interface. Further tests cover time units, the
 * choice of x and y, coordinate ranges and the refusal of objects of the wrong kind.
 */
#include "platform/runtime/Variant.h"
#include "tests/netcdf/NetCDFTestSupport.h"

namespace {
// The values are the exact texts expected, in index order, so a text's place in the vector is also
// the index the lookup must return.
struct DimensionCase {
    const char* fixture;
    const char* dimension;
    std::vector<std::string> values;
};

// A time at midnight is written as a date alone, other times with the hour. The date 2000-02-30
// exists only in a calendar with such a February, so it shows that the file's calendar is
// followed. The station dimension has no coordinate variable and lists its indexes.
const DimensionCase kDimensions[] = {
    {"latlon_time_depth.nc", "time", {"2000-01-01", "2000-02-01", "2000-02-29T06:00:00"}},
    {"latlon_time_depth.nc", "depth", {"0", "10.5"}},
    {"latlon_time_depth.nc", "lon", {"100", "102.5", "105", "107.5", "110"}},
    {"projected_grid_mapping.nc", "y", {"5000000", "5001000", "5002000"}},
    {"bands.nc", "wavelength", {"red", "green", "blue", "nir"}},
    {"bands.nc", "station", {"0", "1"}},
    {"bands.nc", "lat", {"10.25", "10.75"}},
    {"model_calendar.nc", "time", {"2000-02-28", "2000-02-29", "2000-02-30"}},
    {"model_calendar.nc", "hour", {"2000-01-01", "2000-01-01T06:30:00", "2000-01-02T12:00:00"}},
};
}  // namespace

// Every text a value list offers is found again by the lookup, at the position it was offered at.
TEST(NetCDFHelper, ValueListsRoundTripThroughTheLookup) {
    auto helper = MakeHelper();
    for (const DimensionCase& c : kDimensions) {
        auto ws = OpenWorkspace(c.fixture);
        ASSERT_TRUE(ws);
        BString list, other;
        ASSERT_EQ(helper->GetDimensionValueList(ws.Get(), B(c.dimension), B(", "), &list, &other), S_OK);
        const auto offered = Split(list.Utf8(), ", ");
        EXPECT_EQ(offered, c.values) << c.fixture << " " << c.dimension;

        auto exporter = ComPtr<INetCDFExporter>::QueryFrom(ws);
        ComPtr<IUnknown> dimension;
        ASSERT_EQ(exporter->GetDimension(B(c.dimension), dimension.Put()), S_OK);
        for (size_t i = 0; i < offered.size(); ++i) {
            LONG index = -1;
            // The same text goes through two lookups, the helper's on the dimension object and the
            // workspace's by name, and both must give the same index.
            EXPECT_EQ(helper->FindDimensionValue(dimension.Get(), B(offered[i].c_str()), &index), S_OK)
                << offered[i];
            EXPECT_EQ(index, static_cast<LONG>(i)) << offered[i];
            EXPECT_EQ(ws->GetDimensionIndex(B(c.dimension), Variant(offered[i].c_str()).Get(), &index), S_OK);
            EXPECT_EQ(index, static_cast<LONG>(i)) << offered[i];
        }
        // Starts at 0, a valid index, so that the -1 checked below must have been written by the
        // failed lookup.
        LONG index = 0;
        EXPECT_EQ(helper->FindDimensionValue(dimension.Get(), B("no such value"), &index), S_FALSE);
        EXPECT_EQ(index, -1);
    }
}

TEST(NetCDFHelper, IndexListsAndTimeUnits) {
    auto helper = MakeHelper();
    BString list, other;
    // The second argument is the last index, itself included: 0 to 3 gives four entries. A last
    // index of -1, as for a dimension of size 0, gives an empty list and still succeeds.
    ASSERT_EQ(helper->GetDimensionIndexList(0, 3, B(", "), &list, &other), S_OK);
    EXPECT_EQ(list.Utf8(), "0, 1, 2, 3");
    ASSERT_EQ(helper->GetDimensionIndexList(0, -1, B(", "), &list, &other), S_OK);
    EXPECT_EQ(list.Utf8(), "");

    for (const char* units :
         {"days since 2000-01-01", "hours since 1970-01-01 00:00:00", "seconds since 1-1-1"})
        EXPECT_EQ(helper->IsTimeUnits(B(units)), S_OK) << units;
    // A time unit needs a unit, the word "since" and a reference date; "days" and "since
    // 2000-01-01" each lack a part.
    for (const char* units : {"m", "", "days", "degrees_north", "since 2000-01-01"})
        EXPECT_EQ(helper->IsTimeUnits(B(units)), S_FALSE) << units;
}

TEST(NetCDFHelper, XYChecksSkipAndRasterSelection) {
    auto helper = MakeHelper();
    auto ws = OpenWorkspace("bands.nc");
    ASSERT_TRUE(ws);
    BString coordinate;
    LONG size = 0;
    // The variable text may carry a suffix such as " = 2", which is not part of the name. LAT is
    // matched without case, and the coordinate comes back as the file spells it.
    EXPECT_EQ(
        helper->CheckXYDimension(ws.Get(), B("reflectance = 2"), B("LAT"), VARIANT_TRUE, &coordinate, &size),
        S_OK);
    EXPECT_EQ(coordinate.Utf8(), "lat");
    EXPECT_EQ(size, 2);
    // Refused because the coordinate of wavelength is text. The next call is refused because
    // station is not a dimension of reflectance; for plain, which has it, the call succeeds with
    // an empty coordinate name.
    EXPECT_EQ(helper->CheckXYDimension(ws.Get(), B("reflectance"), B("wavelength"), VARIANT_TRUE, &coordinate,
                                       &size),
              E_INVALIDARG);
    EXPECT_EQ(
        helper->CheckXYDimension(ws.Get(), B("reflectance"), B("station"), VARIANT_TRUE, &coordinate, &size),
        E_INVALIDARG);
    EXPECT_EQ(helper->CheckXYDimension(ws.Get(), B("plain"), B("station"), VARIANT_TRUE, &coordinate, &size),
              S_OK);
    EXPECT_EQ(coordinate.Utf8(), "");

    // The nchar dimension only counts the characters of the wavelength texts, so it is skipped;
    // station is a real choice and is not.
    VARIANT_BOOL flag = VARIANT_TRUE;
    EXPECT_EQ(helper->SkipDimension(ws.Get(), B("nchar"), &flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    EXPECT_EQ(helper->SkipDimension(ws.Get(), B("station"), &flag), S_OK);
    EXPECT_EQ(flag, VARIANT_FALSE);

    struct Selection {
        const char* variable;
        const char* x;
        const char* y;
        VARIANT_BOOL refused;
    } selections[] = {
        {"reflectance = 0", "lon", "lat", VARIANT_FALSE},    {"reflectance", "lon", "lon", VARIANT_TRUE},
        {"reflectance", "lon", "station", VARIANT_TRUE},     {"nothing", "lon", "lat", VARIANT_TRUE},
        {"wavelength", "wavelength", "nchar", VARIANT_TRUE},
    };
    // A refusal is reported through the flag while the call itself returns S_OK. The refused cases
    // are one dimension used twice, a dimension the variable lacks, an unknown variable and a text
    // variable.
    for (const Selection& s : selections) {
        EXPECT_EQ(helper->CheckRasterSelection(ws.Get(), B(s.variable), B(s.x), B(s.y), &flag), S_OK);
        EXPECT_EQ(flag, s.refused) << s.variable << " " << s.x << " " << s.y;
    }
}

// The flag is true when y grows with the index. The range runs to the outer cell edges, half a
// step beyond the first and last values: latitudes -30 to 30 in steps of 20 give -40 to 40, and
// indexes 0 to 1999999999 give -0.5 to 1999999999.5.
TEST(NetCDFHelper, YFlagAndCoordinateRange) {
    auto helper = MakeHelper();
    struct Case {
        const char* fixture;
        const char* y;
        VARIANT_BOOL flag;
        double low, high;
    } cases[] = {
        {"latlon_time_depth.nc", "lat", VARIANT_TRUE, -40, 40},
        {"north_to_south.nc", "latitude", VARIANT_FALSE, 35, 65},
        {"projected_grid_mapping.nc", "y", VARIANT_TRUE, 4999500, 5002500},
        {"huge_index.nc4", "row", VARIANT_TRUE, -0.5, 1999999999.5},  // not walked through index by index
    };
    for (const Case& c : cases) {
        auto ws = OpenWorkspace(c.fixture);
        VARIANT_BOOL flag = 0;
        EXPECT_EQ(helper->GetYDimensionFlag(ws.Get(), B(c.y), &flag), S_OK);
        EXPECT_EQ(flag, c.flag) << c.fixture;
        double low = 0, high = 0;
        EXPECT_EQ(helper->GetCoordinateRange(ws.Get(), B(c.y), &low, &high), S_OK);
        EXPECT_DOUBLE_EQ(low, c.low) << c.fixture;
        EXPECT_DOUBLE_EQ(high, c.high) << c.fixture;
    }
    auto bands = OpenWorkspace("bands.nc");
    double low = 0, high = 0;
    // A text coordinate has no range, which is S_FALSE; a dimension that does not exist is an
    // error.
    EXPECT_EQ(helper->GetCoordinateRange(bands.Get(), B("wavelength"), &low, &high), S_FALSE);
    EXPECT_EQ(helper->GetCoordinateRange(bands.Get(), B("nothing"), &low, &high), E_INVALIDARG);
}

TEST(NetCDFHelper, ListDimensionValuesSelectsTheMatchingEntry) {
    auto helper = MakeHelper();
    auto ws = OpenWorkspace("latlon_time_depth.nc");
    struct Case {
        VARIANT_BOOL byIndex;
        const char* text;
        const char* shown;
    } cases[] = {
        {VARIANT_FALSE, "2000-02-01", "2000-02-01"},
        {VARIANT_FALSE, "2000-02-29 06:00", "2000-02-29T06:00:00"},
        {VARIANT_FALSE, "", "2000-01-01"},
        {VARIANT_FALSE, "1999-01-01", "2000-01-01"},
        {VARIANT_TRUE, "2", "2"},
        {VARIANT_TRUE, "7", "0"},
        {VARIANT_TRUE, "x", "0"},
    };
    // A text that matches no entry falls back to the first one: index 7 is outside 0 to 2 and
    // shows "0". A match is shown as the list spells it, so "2000-02-29 06:00" comes back with the
    // T and the seconds.
    for (const Case& c : cases) {
        BString list, shown;
        EXPECT_EQ(
            helper->ListDimensionValues(ws.Get(), B("time"), B(", "), c.byIndex, B(c.text), &list, &shown),
            S_OK);
        EXPECT_EQ(list.Utf8(), c.byIndex ? "0, 1, 2" : "2000-01-01, 2000-02-01, 2000-02-29T06:00:00");
        EXPECT_EQ(shown.Utf8(), c.shown) << c.text;
    }
}

TEST(NetCDFHelper, ForeignOrMissingWorkspacesAreRefused) {
    auto helper = MakeHelper();
    BString list, other;
    EXPECT_EQ(helper->GetDimensionValueList(nullptr, B("time"), B(", "), &list, &other), E_INVALIDARG);
    auto ws = OpenWorkspace("latlon_time_depth.nc");
    EXPECT_EQ(helper->GetDimensionValueList(ws.Get(), B("nothing"), B(", "), &list, &other), E_INVALIDARG);
    LONG index = 0;
    // A workspace is passed where a dimension object is expected; it is a live object of the wrong
    // kind, so the call must refuse it.
    EXPECT_EQ(helper->FindDimensionValue(ws.Get(), B("0"), &index), E_INVALIDARG);
}
