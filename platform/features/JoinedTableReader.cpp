/*
 * Reads a join described in JSON, opens its feature class and its table read-only, and either
 * reports what is wrong with it or lists its fields, feature count and first rows as text. The
 * join is made here, not by GDAL: key values become text, a map leads from each key to the
 * identifier of the table's first row with it, and that row is then fetched by identifier. Helpers
 * throw, and the two public methods turn exceptions into E_FAIL with the reason in the output
 * string.
 */
#include "platform/features/JoinedTableReader.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/com/TextEncoding.h"
#include "platform/features/FeatureError.h"
#include "platform/features/GdalLibrary.h"
#include "platform/features/WorkspaceKind.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_JoinedTableReader,
                                          &CreateHostObject<features::JoinedTableReader>);

namespace features {

namespace {

struct Closer {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using DatasetHandle = std::unique_ptr<GDALDataset, Closer>;

// One side of the join: its dataset, its layer and its key field.
struct Side {
    std::string path;
    std::string name;
    DatasetHandle dataset;
    // Owned by the dataset, so it is valid only while that stays open.
    OGRLayer* layer = nullptr;
    // An index into the layer's attribute fields; at least 0 once Open has returned.
    int key = -1;
};

void Open(Side& side, const std::string& path, const std::string& key) {
    EnsureGdalDrivers();
    side.path = path;
    const DatasetPath parts = SplitDatasetPath(path);
    side.name = parts.name;
    std::string file = parts.workspace;
    if (WorkspaceKindOf(parts.workspace) == WorkspaceKind::Folder) {
        const std::filesystem::path shp = std::filesystem::path(parts.workspace) / (parts.name + ".shp");
        std::error_code ec;
        // For the name roads in /data this picks /data/roads.shp when it exists and
        // /data/roads.dbf otherwise. Whether the .dbf exists is left to the open below, which then
        // throws.
        file = std::filesystem::exists(shp, ec)
                   ? shp.string()
                   : (std::filesystem::path(parts.workspace) / (parts.name + ".dbf")).string();
    }
    CPLErrorReset();
    side.dataset.reset(GDALDataset::Open(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!side.dataset) ThrowGdalError(path + " cannot be opened");
    side.layer = side.dataset->GetLayerByName(parts.name.c_str());
    // A dataset with a single layer is taken whatever the layer is called, so a layer name that
    // differs from the path's does not fail the join.
    if (side.layer == nullptr && side.dataset->GetLayerCount() == 1) side.layer = side.dataset->GetLayer(0);
    if (side.layer == nullptr) throw FeatureError(path + " does not exist");
    side.key = side.layer->GetLayerDefn()->GetFieldIndex(key.c_str());
    if (side.key < 0) throw FeatureError(path + " has no field " + key);
}

struct Join {
    Side features, table;
    bool keepAll = true;
};

// The four names are required: at() throws for a missing one and get() for one that is no string,
// which the public methods report like any other failure. keepAll may be left out and is then
// true. The feature class is opened first, so its problem is the one reported when both sides have
// one.
void OpenJoin(const OLECHAR* text, Join& join) {
    if (text == nullptr) throw FeatureError("no join given");
    const nlohmann::json record = nlohmann::json::parse(TextEncoding::Utf16ToUtf8(text));
    Open(join.features, record.at("featureClass").get<std::string>(),
         record.at("featureKey").get<std::string>());
    Open(join.table, record.at("table").get<std::string>(), record.at("tableKey").get<std::string>());
    join.keepAll = record.value("keepAll", true);
}

// A key as both sides compare it: numbers by value (an integral real as the integer), text as it is; none
// for a null.
bool KeyOf(const OGRFeature& feature, int field, std::string* key) {
    // A null key matches nothing, not even another null.
    if (!feature.IsFieldSetAndNotNull(field)) return false;
    const OGRFieldType type = feature.GetFieldDefnRef(field)->GetType();
    if (type == OFTInteger || type == OFTInteger64) {
        *key = std::to_string(feature.GetFieldAsInteger64(field));
    } else if (type == OFTReal) {
        const double value = feature.GetFieldAsDouble(field);
        // 12.0 becomes "12" and so meets an integer 12, or the text "12", on the other side. The
        // bound lies below the largest 64-bit integer, about 9.22e18, which keeps the cast
        // defined; infinities and NaN fail the test and are printed below.
        if (std::trunc(value) == value && std::fabs(value) < 9e18) {
            *key = std::to_string(static_cast<long long>(value));
        } else {
            char text[32];
            // Seventeen digits keep different doubles different: 0.5 gives "0.5", 0.1 gives
            // "0.10000000000000001". The longest such text has 24 characters and fits.
            std::snprintf(text, sizeof text, "%.17g", value);
            *key = text;
        }
    } else {
        *key = feature.GetFieldAsString(field);
    }
    return true;
}

using FirstRowIds = std::unordered_map<std::string, GIntBig>;

// The identifier of each key's first row, in one pass over the table that reads its key field alone; with
// `wanted`, only those keys, and the pass ends once all are found.
FirstRowIds FindFirstRows(const Side& table, const std::unordered_set<std::string>* wanted) {
    FirstRowIds first;
    // Without this an empty set would cost a full read of the table, since the early end below is
    // reached only after a key is found.
    if (wanted != nullptr && wanted->empty()) return first;
    OGRFeatureDefn* defn = table.layer->GetLayerDefn();
    CPLStringList ignored;
    for (int i = 0; i < defn->GetFieldCount(); ++i)
        if (i != table.key) ignored.AddString(defn->GetFieldDefn(i)->GetNameRef());
    ignored.AddString("OGR_GEOMETRY");
    ignored.AddString("OGR_STYLE");
    // Spares drivers that support it from reading the other columns and the geometry.
    table.layer->SetIgnoredFields(const_cast<const char**>(ignored.List()));
    table.layer->ResetReading();
    std::string key;
    for (std::unique_ptr<OGRFeature> row(table.layer->GetNextFeature()); row;
         row.reset(table.layer->GetNextFeature())) {
        if (!KeyOf(*row, table.key, &key) || (wanted != nullptr && wanted->count(key) == 0)) continue;
        // emplace leaves an existing entry alone: if rows 3 and 7 both have the key "12", the map
        // keeps 3.
        first.emplace(key, row->GetFID());
        // Only wanted keys get into the map, so equal sizes mean that all of them are found.
        if (wanted != nullptr && first.size() == wanted->size()) break;
    }
    // Has to be undone before RowOf fetches whole rows from this layer, or their other cells would
    // come back unset.
    table.layer->SetIgnoredFields(nullptr);
    return first;
}

// A feature's first row, read whole by its identifier; null when its key has none.
std::unique_ptr<OGRFeature> RowOf(const Side& table, const FirstRowIds& first, const OGRFeature& feature,
                                  int key) {
    std::string text;
    if (!KeyOf(feature, key, &text)) return nullptr;
    const auto found = first.find(text);
    if (found == first.end()) return nullptr;
    return std::unique_ptr<OGRFeature>(table.layer->GetFeature(found->second));
}

// A missing row and a null field read the same, so a feature without a match still fills every
// column.
std::string Cell(OGRFeature* feature, int field) {
    if (feature == nullptr || !feature->IsFieldSetAndNotNull(field)) return "(null)";
    return feature->GetFieldAsString(field);
}

void DescribeFields(const Side& side, std::ostringstream& out) {
    OGRFeatureDefn* defn = side.layer->GetLayerDefn();
    for (int i = 0; i < defn->GetFieldCount(); ++i) {
        const OGRFieldDefn* field = defn->GetFieldDefn(i);
        out << "  " << side.name << "." << field->GetNameRef() << " ("
            << OGRFieldDefn::GetFieldTypeName(field->GetType()) << ")\n";
    }
}

void ListRow(const Join& join, OGRFeature& feature, OGRFeature* row, std::ostringstream& shown) {
    char* wkt = nullptr;
    // Without a shape wkt stays null, which prints as "(null)" and which CPLFree accepts.
    if (const OGRGeometry* shape = feature.GetGeometryRef()) shape->exportToWkt(&wkt, wkbVariantIso);
    shown << (wkt ? wkt : "(null)");
    CPLFree(wkt);
    for (int i = 0; i < join.features.layer->GetLayerDefn()->GetFieldCount(); ++i)
        shown << " | " << Cell(&feature, i);
    // Counts from the table's definition, not from the row, so the columns line up with the
    // heading when row is null.
    for (int i = 0; i < join.table.layer->GetLayerDefn()->GetFieldCount(); ++i)
        shown << " | " << Cell(row, i);
    shown << "\n";
}

// Every feature kept: the first `rows` features, each with its first row; the count of all features.
long long ListAll(const Join& join, LONG rows, std::ostringstream& shown) {
    OGRLayer* features = join.features.layer;
    std::vector<std::unique_ptr<OGRFeature>> listed;
    std::unordered_set<std::string> keys;
    std::string key;
    features->ResetReading();
    // The listed features are held in memory so that one pass over the table can look for just
    // their keys. With rows at 0 or below nothing is listed, the key set stays empty and the table
    // is not read.
    while (static_cast<LONG>(listed.size()) < rows) {
        std::unique_ptr<OGRFeature> feature(features->GetNextFeature());
        if (!feature) break;
        if (KeyOf(*feature, join.features.key, &key)) keys.insert(key);
        listed.push_back(std::move(feature));
    }
    const FirstRowIds first = FindFirstRows(join.table, &keys);
    for (const auto& feature : listed)
        ListRow(join, *feature, RowOf(join.table, first, *feature, join.features.key).get(), shown);
    return features->GetFeatureCount();
}

// Features without a row left out: the first `rows` features that have one, each with its first row; the
// count of those features.
long long ListMatched(const Join& join, LONG rows, std::ostringstream& shown) {
    OGRLayer* features = join.features.layer;
    // Every key of the table is needed here, because any feature may match and all matches are
    // counted.
    const FirstRowIds first = FindFirstRows(join.table, nullptr);
    long long count = 0;
    std::string key;
    features->ResetReading();
    for (std::unique_ptr<OGRFeature> feature(features->GetNextFeature()); feature;
         feature.reset(features->GetNextFeature())) {
        if (!KeyOf(*feature, join.features.key, &key) || first.count(key) == 0) continue;
        // Counting goes on after the listing stops: with rows at 2 and five matches, two are
        // listed and 5 is returned.
        if (count++ < rows)
            ListRow(join, *feature, RowOf(join.table, first, *feature, join.features.key).get(), shown);
    }
    return count;
}

HRESULT Failed(const std::string& reason, BSTR* out) {
    if (out != nullptr) *out = BString::FromUtf8(reason).Detach();
    return E_FAIL;
}

}  // namespace

// Opening both sides and finding their key fields is the whole test; no rows are read. On success
// problem stays null.
HRESULT JoinedTableReader::Check(const OLECHAR* text, BSTR* problem) {
    if (problem == nullptr) return E_POINTER;
    *problem = nullptr;
    try {
        Join join;
        OpenJoin(text, join);
        return S_OK;
    } catch (const std::exception& e) {
        return Failed(e.what(), problem);
    }
}

// On failure described carries the reason instead of the listing, so the result code has to be
// looked at first.
HRESULT JoinedTableReader::Describe(const OLECHAR* text, LONG rows, BSTR* described) {
    if (described == nullptr) return E_POINTER;
    *described = nullptr;
    try {
        Join join;
        OpenJoin(text, join);
        OGRLayer* features = join.features.layer;
        OGRLayer* table = join.table.layer;
        std::ostringstream out;
        out << "feature class: " << join.features.path << " (key "
            << features->GetLayerDefn()->GetFieldDefn(join.features.key)->GetNameRef() << ")\n";
        out << "joined table: " << join.table.path << " (key "
            << table->GetLayerDefn()->GetFieldDefn(join.table.key)->GetNameRef() << "; "
            << (join.keepAll ? "every feature kept" : "features without a row left out") << ")\n";
        out << "fields:\n";
        DescribeFields(join.features, out);
        DescribeFields(join.table, out);
        const int own = features->GetLayerDefn()->GetFieldCount();
        const int joined = table->GetLayerDefn()->GetFieldCount();
        // Rows go to a stream of their own because the count, printed above them, is known only
        // after they have been listed.
        std::ostringstream shown;
        shown << "Shape";
        for (int i = 0; i < own; ++i)
            shown << " | " << join.features.name << "."
                  << features->GetLayerDefn()->GetFieldDefn(i)->GetNameRef();
        for (int i = 0; i < joined; ++i)
            shown << " | " << join.table.name << "." << table->GetLayerDefn()->GetFieldDefn(i)->GetNameRef();
        shown << "\n";
        const long long count = join.keepAll ? ListAll(join, rows, shown) : ListMatched(join, rows, shown);
        out << "features: " << count << "\n"
            << "rows:\n"
            << shown.str();
        *described = BString::FromUtf8(out.str()).Detach();
        return S_OK;
    } catch (const std::exception& e) {
        return Failed(e.what(), described);
    }
}

}  // namespace features
