// Feature classes and tables written through each workspace kind and read back through GDAL's own API.

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/com/Variant.h"
#include "platform/features/BufferedInserter.h"
#include "platform/features/FeatureBuffer.h"
#include "platform/features/FeatureClass.h"
#include "platform/features/FeatureError.h"
#include "platform/features/FeatureWorkspace.h"
#include "platform/features/FieldChecker.h"
#include "platform/features/PointGeometry.h"
#include "platform/features/SpatialReference.h"
#include "platform/runtime/Variant.h"

namespace fs = std::filesystem;
using namespace features;

namespace {

// Lets a unique_ptr own a dataset; GDALClose also writes out what the dataset still holds.
struct Closer {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};

// The process id keeps test programs that run side by side apart. What an earlier run left under
// the name is removed and not made again, so a caller that needs a folder creates it.
fs::path Scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("ncgp-features-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::remove_all(dir / name);
    return dir / name;
}

Field Make(const std::string& name, FieldType type, const std::string& alias = "", bool nullable = true,
           int length = 0) {
    Field field;
    field.name = name, field.type = type, field.alias = alias, field.nullable = nullable,
    field.length = length;
    return field;
}

// A column for each kind of value the test reads back. OID and InstanceID refuse null; count, temp
// and Time carry aliases that differ from their names.
Fields PointFields(bool withZ) {
    Fields fields;
    fields.Add(Make("OID", FieldType::ObjectID, "", false));
    Field shape = Make("Shape", FieldType::Geometry);
    auto reference = SpatialReference::FromCode(4326);
    // The vertical part makes the reference a compound one, which the test later looks for with
    // IsCompound.
    if (withZ) reference->SetVertical(VerticalCoordinateSystem::FromCode(5829));
    shape.geometry = {ShapeType::Point, withZ, false, reference};
    fields.Add(shape);
    fields.Add(Make("InstanceID", FieldType::Integer, "", false));
    fields.Add(Make("count", FieldType::BigInteger, "sample count (count)"));
    fields.Add(Make("temp", FieldType::Single, "sea_water_temperature (temp)"));
    fields.Add(Make("Time", FieldType::Date, "Time (UTC)"));
    // Eight characters are enough for the three-letter names that WritePoints stores.
    fields.Add(Make("name", FieldType::Text, "", true, 8));
    return fields;
}

// Writes three points: the second one's count does not fit and its temperature is missing.
void WritePoints(FeatureClass& fc) {
    fc.SetLoadOnlyMode(true);
    // Three rows in batches of two leave a part batch behind, so the rows reach the dataset both
    // by a full batch and by the final Flush.
    fc.SetBulkWriteBatch(2);
    // One buffer serves all rows. A value that SetValue refuses must therefore clear the field, or
    // the row before would show through.
    auto buffer = fc.CreateBuffer();
    auto inserter = fc.OpenInserter();
    const Fields& f = fc.GetFields();
    for (int i = 0; i < 3; ++i) {
        PointGeometry point;
        // The points are (10, 50, 0), (11, 51, -5) and (12, 52, -10), so a swapped axis or a lost
        // Z shows in the comparison.
        point.PutCoords(10 + i, 50 + i);
        point.PutZ(-5.0 * i);
        ASSERT_TRUE(buffer->SetShape(point));
        buffer->SetValue(f.FindField("InstanceID"), Variant(i + 1).Get());
        VARIANT count;
        count.vt = VT_UI8;
        // UINT64_MAX is beyond a signed 64-bit field, so SetValue returns false for it. 5000000000
        // is beyond 32 bits, so a narrowing on the way would change the number read back.
        count.ullVal = i == 1 ? UINT64_MAX : 5000000000ull + static_cast<uint64_t>(i);
        EXPECT_EQ(buffer->SetValue(f.FindField("count"), count), i != 1);
        buffer->SetValue(f.FindField("temp"), i == 1 ? Variant::Null().Get() : Variant(20.5f + i).Get());
        // Days since 30 December 1899: 45292.5 is noon on 1 January 2024, and each row is a day
        // later. The field is found by its alias here, not by its name.
        buffer->SetValue(f.FindFieldByAlias("Time (UTC)"), Variant::FromDate(45292.5 + i).Get());
        buffer->SetValue(f.FindField("name"), Variant(u"st" + std::u16string(1, u'a' + i)).Get());
        inserter->Insert(*buffer);
    }
    // The rows still held are written before load-only mode ends.
    inserter->Flush();
    fc.SetLoadOnlyMode(false);
}

// A field's alias as the dataset keeps it (a GeoPackage in its data columns table).
std::string AliasOf(OGRLayer* layer, GDALDataset* dataset, const char* field) {
    // A memory workspace passes no dataset and goes straight to the field definition below.
    if (dataset != nullptr && std::string(dataset->GetDriverName()) == "GPKG") {
        const std::string sql =
            std::string("SELECT name FROM gpkg_data_columns WHERE column_name = '") + field + "'";
        OGRLayer* result = dataset->ExecuteSQL(sql.c_str(), nullptr, nullptr);
        std::string alias;
        // ExecuteSQL may return no layer. The row belongs to the caller and is destroyed before
        // the result set goes back to the dataset. With no row the alias stays empty and the
        // comparison fails.
        if (OGRFeature* row = result ? result->GetNextFeature() : nullptr) {
            alias = row->GetFieldAsString(0);
            OGRFeature::DestroyFeature(row);
        }
        if (result) dataset->ReleaseResultSet(result);
        return alias;
    }
    OGRFieldDefn* defn = layer->GetLayerDefn()->GetFieldDefn(layer->GetLayerDefn()->GetFieldIndex(field));
    return defn->GetAlternativeNameRef();
}

struct Case {
    std::string workspace;  // relative to the scratch folder; empty: memory
    // When false, the alias check is left out; the test does not demand that the alias is lost.
    bool keepsAliases;
    bool keepsVertical;
    // As GDAL reads a 64-bit integer field back: a file geodatabase of GDAL 3.6 holds doubles, and GDAL
    // reads the 20-character dBASE numbers that keep every digit as reals.
    OGRFieldType bigIntegerType;
    bool keepsTimeOfDay;
};

class FeatureWriteTest : public ::testing::TestWithParam<Case> {};

// Writes the points, lets go of the workspace and opens the result afresh, so that the checks see
// what is on disk and not what the writer holds. The memory case has no file to open and asks the
// live workspace for its layer.
TEST_P(FeatureWriteTest, PointsReadBackThroughGdal) {
    const Case c = GetParam();
    std::string path = "memory";
    if (!c.workspace.empty()) {
        const fs::path where = Scratch(c.workspace);
        // A path without an extension stands for a folder, which must exist before it is opened.
        // The .gpkg and .gdb targets are left for the workspace to create.
        if (where.extension().empty()) fs::create_directories(where);
        path = where.string();
    }
    auto workspace = FeatureWorkspace::OpenForWriting(path);
    const std::string name = "pts" + std::to_string(static_cast<int>(workspace->Kind()));
    auto fc = workspace->CreateFeatureClass(name, PointFields(true));
    WritePoints(*fc);
    // Kept now, for fc is gone by the time the dataset is deleted.
    const std::string datasetPath = fc->Path();
    EXPECT_TRUE(FeatureWorkspace::DatasetExists(datasetPath));

    OGRLayer* layer = nullptr;
    std::unique_ptr<GDALDataset, Closer> reread;
    if (c.workspace.empty()) {
        layer = workspace->Dataset()->GetLayerByName(name.c_str());
    } else {
        // The feature class goes before the workspace it came from, and both before GDAL opens the
        // same path, so that no pending write is missed.
        fc.reset();
        workspace.reset();
        reread.reset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR));
        ASSERT_TRUE(reread);
        layer = reread->GetLayerByName(name.c_str());
    }
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetFeatureCount(), 3);
    EXPECT_TRUE(OGR_GT_HasZ(layer->GetGeomType()));
    const OGRSpatialReference* srs = layer->GetSpatialRef();
    ASSERT_NE(srs, nullptr);
    EXPECT_EQ(srs->IsCompound() != 0, c.keepsVertical);
    OGRFeatureDefn* defn = layer->GetLayerDefn();
    const int temp = defn->GetFieldIndex("temp");
    ASSERT_GE(temp, 0);
    if (c.keepsAliases) {
        EXPECT_EQ(AliasOf(layer, reread.get(), "temp"), "sea_water_temperature (temp)");
    }
    EXPECT_EQ(defn->GetFieldDefn(defn->GetFieldIndex("count"))->GetType(), c.bigIntegerType);
    // Reading starts at the first row whatever the calls above did to the layer's cursor. The loop
    // then relies on rows coming back in the order they were inserted.
    layer->ResetReading();
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<OGRFeature, void (*)(OGRFeature*)> f(layer->GetNextFeature(),
                                                             OGRFeature::DestroyFeature);
        ASSERT_TRUE(f);
        const OGRPoint* p = f->GetGeometryRef()->toPoint();
        EXPECT_DOUBLE_EQ(p->getX(), 10 + i);
        EXPECT_DOUBLE_EQ(p->getZ(), -5.0 * i);
        EXPECT_EQ(f->GetFieldAsInteger("InstanceID"), i + 1);
        // A value that does not fit is null, never the previous row's.
        EXPECT_EQ(f->IsFieldSetAndNotNull(defn->GetFieldIndex("count")), i != 1);
        if (i != 1) {
            // Holds for the real fields too: a double keeps whole numbers exactly up to 2^53, far
            // above 5000000002.
            EXPECT_EQ(f->GetFieldAsInteger64("count"), 5000000000ll + i);
        }
        const std::string day = "2024/01/0" + std::to_string(i + 1);
        // Row 0 reads "2024/01/01 12:00:00+00", or just "2024/01/01" from a shapefile, whose date
        // fields have no time.
        EXPECT_EQ(f->GetFieldAsString("Time"), c.keepsTimeOfDay ? day + " 12:00:00+00" : day);
        EXPECT_EQ(f->IsFieldSetAndNotNull(temp), i != 1);
        EXPECT_STREQ(f->GetFieldAsString("name"), (std::string("st") + static_cast<char>('a' + i)).c_str());
    }
    // Every handle on the dataset is closed before it is deleted. For the memory case this also
    // shows that the data outlives the workspace object, since the delete by path must still find
    // it.
    reread.reset();
    if (c.workspace.empty()) fc.reset(), workspace.reset();
    EXPECT_TRUE(FeatureWorkspace::DeleteDatasetAt(datasetPath));
    EXPECT_FALSE(FeatureWorkspace::DatasetExists(datasetPath));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FeatureWriteTest,
                         ::testing::Values(Case{"out.gpkg", true, true, OFTInteger64, true},
                                           Case{"out.gdb", true, true, OFTReal, true},
                                           Case{"folder", false, true, OFTReal, false},
                                           Case{"", true, true, OFTInteger64, true}));

TEST(FeatureWorkspaceTest, TablesGoToDbaseInAFolder) {
    const fs::path folder = Scratch("tables");
    fs::create_directories(folder);
    auto workspace = FeatureWorkspace::OpenForWriting(folder.string());
    Fields fields;
    fields.Add(Make("OID", FieldType::ObjectID, "", false));
    fields.Add(Make("ObservationID", FieldType::Integer));
    // The checker shortens the name to what dBASE takes.
    auto table = workspace->CreateTable("obs", FieldChecker(WorkspaceKind::Folder).Check(fields));
    // dBASE field names have at most ten characters, so ObservationID loses its last three. OID is
    // field 0, this one field 1.
    EXPECT_EQ(table->GetFields().At(1).name, "Observatio");
    EXPECT_EQ(table->Path(), folder.string() + "/obs.dbf");
    // Table and workspace are released first, so that the files are complete when looked for.
    table.reset();
    workspace.reset();
    EXPECT_TRUE(fs::exists(folder / "obs.dbf"));
    // A table has no geometry, so no .shp may appear beside the .dbf.
    EXPECT_FALSE(fs::exists(folder / "obs.shp"));
    // The table is also found by its path without the extension.
    EXPECT_TRUE(FeatureWorkspace::DatasetExists((folder / "obs").string()));
}

// No folder can be made under /proc, not even by root, so the open fails on any Linux machine. The
// error must carry the whole path, or a user could not tell which output failed.
TEST(FeatureWorkspaceTest, AnUnwritableTargetNamesItself) {
    try {
        FeatureWorkspace::OpenForWriting("/proc/no-such-place/out.gpkg");
        FAIL() << "opened";
    } catch (const FeatureError& e) {
        EXPECT_NE(std::string(e.what()).find("/proc/no-such-place/out.gpkg"), std::string::npos);
    }
}

}  // namespace
