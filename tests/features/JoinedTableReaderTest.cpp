// The joined layer's reader over a GeoPackage written here: each shown feature beside its first row, found
// in one pass over a table of some thousands of rows, with keys of either numeric type.

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/carto/IJoinedTableReader.h"
#include "platform/com/ComPtr.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

namespace fs = std::filesystem;

namespace {

// An even number, so each of the two keys gets 1500 rows, of which only the first may show.
constexpr int kRows = 3000;

struct Closer {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};

// Features 1 to 3 (3 has no row); the table's rows alternate keys 1 and 2, each row's value its place, so
// that key 1's first row holds 0 and key 2's holds 1; "reals" is the same table with real keys.
fs::path WriteJoin() {
    // The drivers must be registered before GetDriverByName, which otherwise returns null.
    GDALAllRegister();
    const fs::path dir = fs::temp_directory_path() / ("ncgp-join-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path gpkg = dir / "join.gpkg";
    std::unique_ptr<GDALDataset, Closer> ds(
        GetGDALDriverManager()->GetDriverByName("GPKG")->Create(gpkg.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* stations = ds->CreateLayer("stations", nullptr, wkbPoint, nullptr);
    OGRFieldDefn id("InstanceID", OFTInteger);
    stations->CreateField(&id);
    for (int i = 1; i <= 3; ++i) {
        // SetGeometry copies the point, so a local one will do. Field 0 is InstanceID, since the
        // id and the geometry are not counted among a feature's fields.
        OGRFeature feature(stations->GetLayerDefn());
        feature.SetField(0, i);
        OGRPoint point(i, i);
        feature.SetGeometry(&point);
        EXPECT_EQ(stations->CreateFeature(&feature), OGRERR_NONE);
    }
    for (const auto& [name, type] : {std::pair{"obs", OFTInteger}, std::pair{"reals", OFTReal}}) {
        OGRLayer* table = ds->CreateLayer(name, nullptr, wkbNone, nullptr);
        OGRFieldDefn key("InstanceID", type), value("value", OFTInteger);
        table->CreateField(&key);
        table->CreateField(&value);
        // One transaction for the whole table; without it SQLite may commit each of the 3000 rows
        // separately, which is very slow.
        ds->StartTransaction();
        for (int i = 0; i < kRows; ++i) {
            OGRFeature row(table->GetLayerDefn());
            // For "reals" GDAL stores the integer as a real, so key 1 becomes 1.0 and has to match
            // the features' integer 1.
            row.SetField(0, 1 + i % 2);
            row.SetField(1, i);
            EXPECT_EQ(table->CreateFeature(&row), OGRERR_NONE);
        }
        ds->CommitTransaction();
    }
    // The dataset closes as the function returns, so the file is complete before the reader opens
    // it.
    return gpkg;
}

// Passes the join to the reader as JSON, with both datasets named by their path inside the
// GeoPackage, and returns the text it gives back. The rows argument limits how many features are
// listed.
std::string Describe(const fs::path& gpkg, const std::string& table, bool keepAll, int rows) {
    ComPtr<IJoinedTableReader> reader;
    EXPECT_EQ(AfCreateInstance(CLSID_JoinedTableReader, reader.Put()), S_OK);
    // EXPECT_EQ does not end the function, so a missing reader has to be caught before it is used.
    if (!reader) return {};
    const std::string join =
        "{\"featureClass\": \"" + (gpkg / "stations").string() +
        "\", \"featureKey\": \"InstanceID\", \"table\": \"" + (gpkg / table).string() +
        "\", \"tableKey\": \"InstanceID\", \"keepAll\": " + (keepAll ? "true" : "false") + "}";
    BString text;
    const HRESULT hr = reader->Describe(BString::FromUtf8(join).Get(), rows, &text);
    // The returned text is printed if the call fails.
    EXPECT_EQ(hr, S_OK) << text.Utf8();
    return text.Utf8();
}

// A listed line ends in the feature's key, the row's key and the row's value, so feature 2 reads
// "| 2 | 2 | 1". Feature 3 has nulls with keepAll and is dropped without it. The count covers the
// whole join, not the lines listed: with a limit of one row it still says 3, or 2 without keepAll.
TEST(JoinedTableReader, EachFeatureShowsItsFirstRow) {
    const fs::path gpkg = WriteJoin();
    struct Case {
        const char* table;
        bool keepAll;
        int rows;
        std::vector<std::string> shown, absent;
    } cases[] = {
        {"obs", true, 10, {"features: 3", "| 1 | 1 | 0\n", "| 2 | 2 | 1\n", "| 3 | (null) | (null)\n"}, {}},
        {"reals", true, 10, {"| 1 | 1 | 0\n", "| 2 | 2 | 1\n"}, {}},
        {"obs", true, 1, {"features: 3", "| 1 | 1 | 0\n"}, {"| 2 | 2 |"}},
        {"obs", false, 10, {"features: 2", "| 2 | 2 | 1\n"}, {"| 3 |"}},
        {"obs", false, 1, {"features: 2", "| 1 | 1 | 0\n"}, {"| 2 | 2 |"}},
    };
    for (const Case& c : cases) {
        const std::string text = Describe(gpkg, c.table, c.keepAll, c.rows);
        const std::string name =
            std::string(c.table) + (c.keepAll ? " all " : " common ") + std::to_string(c.rows);
        for (const std::string& s : c.shown)
            EXPECT_NE(text.find(s), std::string::npos) << name << ": " << s << "\n" << text;
        // Catches lines beyond the limit, and feature 3 where only matches are kept.
        for (const std::string& s : c.absent)
            EXPECT_EQ(text.find(s), std::string::npos) << name << ": " << s << "\n" << text;
    }
    // Removes the folder made by WriteJoin along with the GeoPackage.
    fs::remove_all(gpkg.parent_path());
}

}  // namespace
