/*
 * Tests the NetCDF workspace from opening a source to asking it for names, sizes, attributes and
 * dimension values. A source that cannot be opened gives success with no object and leaves a
 * reason behind, so the tests look at the object and the error text and not only at the result
 * code. Once a workspace is open, S_FALSE reports that nothing was found, while E_INVALIDARG
 * refuses a name or index that does not fit.
 */
#include <filesystem>
#include <fstream>

#include "platform/com/IErrorInfo.h"
#include "platform/com/SafeArray.h"
#include "platform/gp/DatasetNames.h"
#include "platform/netcdf/NetCDFBoundary.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Variant.h"
#include "tests/netcdf/NetCDFTestSupport.h"

TEST(NetCDFWorkspaceFactory, SourcesThatAreNoNetCDFGiveNoWorkspaceAndAReason) {
    ComPtr<INetCDFWorkspaceFactory> factory;
    ASSERT_EQ(AfCreateInstance(CLSID_NetCDFWorkspaceFactory, factory.Put()), S_OK);
    const std::string text = testing::TempDir() + "/not_netcdf.nc";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // factory opens the file.
    std::ofstream(text) << "plain text\n";
    // A missing file, a file of another format and an empty path must all behave alike.
    for (const std::string& path : {std::string("/no/such/file.nc"), text, std::string()}) {
        ComPtr<IUnknown> object;
        EXPECT_EQ(factory->Open(BString::FromUtf8(path), 0, object.Put()), S_OK) << path;
        EXPECT_FALSE(object) << path;
        EXPECT_FALSE(LastNetCDFError().empty()) << path;
        ComPtr<IErrorInfo> info;
        ASSERT_EQ(GetErrorInfo(0, info.Put()), S_OK);
        BString description;
        info->GetDescription(&description);
        // The reason can be had in two ways, through the error object and through LastNetCDFError,
        // and both must give the same text.
        EXPECT_EQ(description.Utf8(), LastNetCDFError());
    }
    // A null output pointer is the caller's mistake and gets an error code, unlike a source that
    // cannot be opened.
    EXPECT_EQ(factory->Open(B("x.nc"), 0, nullptr), E_POINTER);
}

TEST(NetCDFWorkspace, ListsVariablesDimensionsAndSizes) {
    auto ws = OpenWorkspace("latlon_time_depth.nc");
    ASSERT_TRUE(ws);
    ComPtr<IStringArray> names;
    ASSERT_EQ(ws->GetVariables(names.Put()), S_OK);
    // The lists are compared in order, and coordinate variables such as time count as variables as
    // well as dimensions.
    EXPECT_EQ(Texts(names.Get()), (std::vector<std::string>{"time", "depth", "lat", "lon", "temp", "count"}));
    ASSERT_EQ(ws->GetDimensions(names.Put()), S_OK);
    EXPECT_EQ(Texts(names.Get()), (std::vector<std::string>{"time", "depth", "lat", "lon"}));
    ASSERT_EQ(ws->GetVariableDimensions(B("TEMP"), names.Put()), S_OK);  // names match without regard to case
    EXPECT_EQ(Texts(names.Get()), (std::vector<std::string>{"time", "depth", "lat", "lon"}));
    EXPECT_EQ(ws->GetVariableDimensions(B("nothing"), names.Put()), E_INVALIDARG);

    LONG size = 0;
    EXPECT_EQ(ws->GetDimensionSize(B("time"), &size), S_OK);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(ws->GetDimensionSize(B("Lon"), &size), S_OK);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(ws->GetDimensionSize(B("nothing"), &size), E_INVALIDARG);
}

TEST(NetCDFWorkspace, AttributesAsVariants) {
    auto ws = OpenWorkspace("latlon_time_depth.nc");
    ASSERT_TRUE(ws);
    Variant v;
    ASSERT_EQ(ws->GetAttribute(B("time"), B("units"), 0, v.Put()), S_OK);
    ASSERT_EQ(v.Type(), VT_BSTR);
    EXPECT_EQ(BString(v.Get().bstrVal).Utf8(), "days since 2000-01-01");

    ASSERT_EQ(ws->GetAttribute(B("temp"), B("_FillValue"), 0, v.Put()), S_OK);
    ASSERT_EQ(v.Type(), VT_R4);
    // An exact comparison is right here because the attribute keeps its stored type: float against
    // float, with no conversion between.
    EXPECT_EQ(v.Get().fltVal, -9999.f);

    ASSERT_EQ(ws->GetAttribute(B("temp"), B("valid_range"), 0, v.Put()), S_OK);
    // An attribute with several values comes as an array of its element type, one with a single
    // value as a plain variant.
    ASSERT_EQ(v.Type(), VT_ARRAY | VT_R4);
    ASSERT_EQ(SafeArrayElementCount(v.Get().parray), 2u);
    float high = 0;
    // Array indexes start at 0, so index 1 is the second of the two values, the upper end of the
    // range.
    const LONG one = 1;
    ASSERT_EQ(SafeArrayGetElement(v.Get().parray, &one, &high), S_OK);
    EXPECT_EQ(high, 50.f);

    ASSERT_EQ(ws->GetAttribute(B(""), B("title"), 0, v.Put()), S_OK);  // a global attribute
    EXPECT_EQ(BString(v.Get().bstrVal).Utf8(), "lat/lon grid with time and depth");

    auto nc4 = OpenWorkspace("ascending_groups.nc4");
    ASSERT_EQ(nc4->GetAttribute(B(""), B("keywords"), 0, v.Put()), S_OK);
    ASSERT_EQ(v.Type(), VT_ARRAY | VT_BSTR);
    BString second;
    ASSERT_EQ(SafeArrayGetElement(v.Get().parray, &one, &second), S_OK);
    EXPECT_EQ(second.Utf8(), "test");

    EXPECT_EQ(ws->GetAttribute(B("lat"), B("missing"), 0, v.Put()), S_FALSE);
    // The variant still held the array of texts from the call before, so this also proves that a
    // missing attribute clears the output.
    EXPECT_EQ(v.Type(), VT_EMPTY);
    // An unknown variable is treated like a missing attribute here, whereas GetVariableDimensions
    // refuses it with E_INVALIDARG.
    EXPECT_EQ(ws->GetAttribute(B("nothing"), B("units"), 0, v.Put()), S_FALSE);
}

// A dimension takes its type from its coordinate variable: time units make it a date, texts make
// it text, and a dimension without such a variable, like station, is a bare index.
TEST(NetCDFWorkspace, DimensionTypesAndCoordinateVariables) {
    struct Case {
        const char* fixture;
        const char* dimension;
        LONG type;
        const char* coordinate;
    } cases[] = {
        {"latlon_time_depth.nc", "time", NetCDFDimensionDate, "time"},
        {"latlon_time_depth.nc", "depth", NetCDFDimensionSingle, "depth"},
        {"projected_grid_mapping.nc", "x", NetCDFDimensionDouble, "x"},
        {"model_calendar.nc", "time", NetCDFDimensionDate, "time"},
        {"bands.nc", "wavelength", NetCDFDimensionText, "wavelength"},
        {"bands.nc", "station", NetCDFDimensionIndex, ""},
    };
    for (const Case& c : cases) {
        auto ws = OpenWorkspace(c.fixture);
        ASSERT_TRUE(ws);
        LONG type = -1;
        EXPECT_EQ(ws->GetDimensionType(B(c.dimension), &type), S_OK);
        EXPECT_EQ(type, c.type) << c.fixture << " " << c.dimension;
        BString coordinate;
        // An empty expected name means that there is no coordinate variable, which is S_FALSE with
        // an empty string.
        EXPECT_EQ(ws->GetCoordinateVariable(B(c.dimension), &coordinate), *c.coordinate ? S_OK : S_FALSE);
        EXPECT_EQ(coordinate.Utf8(), c.coordinate);
    }
}

TEST(NetCDFWorkspace, ValueToIndexAndBack) {
    auto ws = OpenWorkspace("latlon_time_depth.nc");
    ASSERT_TRUE(ws);
    // Times are stored as days since 2000-01-01, so 31.0 and the text 2000-02-01 name the same
    // step. Texts may carry blanks around them and use exponents. Matching is not to the nearest
    // value: 102.5 is found in lon but 102.6 is not, and a text that is no number counts as not
    // found.
    struct Case {
        const char* dimension;
        Variant value;
        LONG index;
    } cases[] = {
        {"time", Variant(u"2000-02-01"), 1},
        {"time", Variant(u"2000-02-29T06:00:00"), 2},
        {"time", Variant(u" 2000-02-29 06:00 "), 2},
        {"time", Variant(31.0), 1},
        {"depth", Variant(u"10.5"), 1},
        {"depth", Variant(u"1.05e1"), 1},
        {"depth", Variant(10.5), 1},
        {"lon", Variant(u"102.5"), 1},
        {"lon", Variant(u"102.6"), -1},
        {"time", Variant(u"2001-01-01"), -1},
        {"lat", Variant(u"north"), -1},
    };
    for (const Case& c : cases) {
        // Starting at 99 shows that -1 is really written when nothing is found.
        LONG index = 99;
        const HRESULT hr = ws->GetDimensionIndex(B(c.dimension), c.value.Get(), &index);
        EXPECT_EQ(hr, c.index >= 0 ? S_OK : S_FALSE) << c.dimension;
        EXPECT_EQ(index, c.index) << c.dimension;
    }
    DateTime date;
    ASSERT_TRUE(DateTime::FromFields(2000, 2, 29, 6, 0, 0, 0, &date));
    LONG index = -1;
    // A date variant must find the same step as the text 2000-02-29T06:00:00, which is 59.25 days
    // after the start: 31 for January, 28 for February and a quarter day.
    EXPECT_EQ(ws->GetDimensionIndex(B("time"), Variant::FromDate(date.ToAutomationDate()).Get(), &index),
              S_OK);
    EXPECT_EQ(index, 2);

    Variant value;
    ASSERT_EQ(ws->GetDimensionValue(B("time"), 2, value.Put()), S_OK);
    ASSERT_EQ(value.Type(), VT_DATE);
    EXPECT_DOUBLE_EQ(value.Get().date, date.ToAutomationDate());
    ASSERT_EQ(ws->GetDimensionValue(B("lat"), 3, value.Put()), S_OK);
    EXPECT_EQ(value.Get().dblVal, 30.0);
    // Index 3 is the last latitude, so 4 is the first beyond the end. Both it and -1 are refused
    // with an error, not with S_FALSE.
    EXPECT_EQ(ws->GetDimensionValue(B("lat"), 4, value.Put()), E_INVALIDARG);
    EXPECT_EQ(ws->GetDimensionValue(B("lat"), -1, value.Put()), E_INVALIDARG);
}

// A damaged classic header is refused before NetCDF-C reads it (it would overrun name buffers).
TEST(NetCDFWorkspaceFactory, DamagedClassicHeadersAreRefused) {
    // Each damaged file starts as a copy, which leaves the fixture whole for other tests.
    // Overwriting lets the test run again in the same temporary folder.
    const auto copy = [](const char* name) {
        const std::string path = testing::TempDir() + "/" + name;
        std::filesystem::copy_file(FixturePath("latlon_time_depth.nc"), path,
                                   std::filesystem::copy_options::overwrite_existing);
        return path;
    };
    const std::string longName = copy("long_name.nc");
    {
        // Offset 16 of a classic file holds the length of the first dimension's name.
        std::fstream f(longName, std::ios::in | std::ios::out | std::ios::binary);
        // Four fields of four bytes come first: the magic, the record count, the dimension tag and
        // the number of dimensions. Opening for both input and output keeps the rest of the file.
        f.seekp(16);
        // The format stores numbers with the high byte first: 0x1388 is 19 * 256 + 136 = 5000, far
        // more than a NetCDF name may have.
        const char length[4] = {0, 0, 0x13, static_cast<char>(0x88)};  // 5000
        f.write(length, 4);
    }
    const std::string headerOnly = testing::TempDir() + "/header_only.nc";
    // Four bytes are enough to be recognised as a classic file, but the header ends right after
    // them.
    std::ofstream(headerOnly, std::ios::binary) << "CDF\x01";
    ComPtr<INetCDFWorkspaceFactory> factory;
    ASSERT_EQ(AfCreateInstance(CLSID_NetCDFWorkspaceFactory, factory.Put()), S_OK);
    for (const std::string& path : {longName, headerOnly}) {
        ComPtr<IUnknown> object;
        EXPECT_EQ(factory->Open(BString::FromUtf8(path), 0, object.Put()), S_OK);
        EXPECT_FALSE(object) << path;
        // The word shows that the header check refused the file, and not some other failure to
        // open it.
        EXPECT_NE(LastNetCDFError().find("damaged"), std::string::npos) << LastNetCDFError();
    }
}

TEST(NetCDFWorkspace, ALocalFileIsKnownByItsAbsolutePath) {
    const std::filesystem::path fixture = FixturePath("latlon_time_depth.nc");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(fixture.parent_path());
    // The "./" contains a slash, so OpenWorkspace passes the path on as it is and the current
    // folder decides what it means.
    auto ws = OpenWorkspace("./latlon_time_depth.nc");
    // The current folder belongs to the whole process, so it is restored before any assertion can
    // leave the test.
    std::filesystem::current_path(before);
    ASSERT_TRUE(ws);
    auto name = ComPtr<IWorkspaceName>::QueryFrom(ws);
    ASSERT_TRUE(name);
    BString path;
    ASSERT_EQ(name->GetPathName(&path), S_OK);
    EXPECT_EQ(path.Utf8(), std::filesystem::absolute(fixture).lexically_normal().string());
}

TEST(NetCDFWorkspace, NamesMatchAsTheFileSpellsThemAndCaseOnlyTwinsAreRefused) {
    auto ws = OpenWorkspace("case_names.nc");
    ASSERT_TRUE(ws);
    LONG size = 0;
    // lon is a dimension of its own, of size 2; LON, which differs from it only in case, has 4.
    ASSERT_EQ(ws->GetDimensionSize(B("lon"), &size), S_OK);
    EXPECT_EQ(size, 2);
    ASSERT_EQ(ws->GetDimensionSize(B("LON"), &size), S_OK);
    EXPECT_EQ(size, 4);
    // An exact spelling wins, as the two calls above show. "Lon" matches neither exactly but both
    // when case is ignored, so it is refused instead of one being picked.
    EXPECT_EQ(ws->GetDimensionSize(B("Lon"), &size), E_INVALIDARG);
    ComPtr<IStringArray> dims;
    EXPECT_EQ(ws->GetVariableDimensions(B("SST"), dims.Put()), E_INVALIDARG);
    ASSERT_EQ(ws->GetVariableDimensions(B("PAIR"), dims.Put()), S_OK);
    // The names come back in the file's own spelling, which alone tells level from Level.
    EXPECT_EQ(Texts(dims.Get()), (std::vector<std::string>{"time", "level", "Level", "lat", "LON"}));
}
