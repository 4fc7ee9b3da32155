#include "platform/features/JoinedTableReader.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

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
    OGRLayer* layer = nullptr;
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
        file = std::filesystem::exists(shp, ec)
                   ? shp.string()
                   : (std::filesystem::path(parts.workspace) / (parts.name + ".dbf")).string();
    }
    CPLErrorReset();
    side.dataset.reset(GDALDataset::Open(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!side.dataset) ThrowGdalError(path + " cannot be opened");
    side.layer = side.dataset->GetLayerByName(parts.name.c_str());
    if (side.layer == nullptr && side.dataset->GetLayerCount() == 1) side.layer = side.dataset->GetLayer(0);
    if (side.layer == nullptr) throw FeatureError(path + " does not exist");
    side.key = side.layer->GetLayerDefn()->GetFieldIndex(key.c_str());
    if (side.key < 0) throw FeatureError(path + " has no field " + key);
}

struct Join {
    Side features, table;
    bool keepAll = true;
};

void OpenJoin(const OLECHAR* text, Join& join) {
    if (text == nullptr) throw FeatureError("no join given");
    const nlohmann::json record = nlohmann::json::parse(TextEncoding::Utf16ToUtf8(text));
    Open(join.features, record.at("featureClass").get<std::string>(),
         record.at("featureKey").get<std::string>());
    Open(join.table, record.at("table").get<std::string>(), record.at("tableKey").get<std::string>());
    join.keepAll = record.value("keepAll", true);
}

// The attribute filter that selects the table's rows of a key value.
std::string KeyFilter(const Side& table, const OGRFeature& feature, int key) {
    const char* column = table.layer->GetLayerDefn()->GetFieldDefn(table.key)->GetNameRef();
    std::string filter = "\"" + std::string(column) + "\" = ";
    const OGRFieldType type = feature.GetFieldDefnRef(key)->GetType();
    if (type == OFTInteger || type == OFTInteger64 || type == OFTReal)
        return filter + feature.GetFieldAsString(key);
    std::string value = feature.GetFieldAsString(key);
    std::string quoted;
    for (char c : value) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return filter + "'" + quoted + "'";
}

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

HRESULT Failed(const std::string& reason, BSTR* out) {
    if (out != nullptr) *out = BString::FromUtf8(reason).Detach();
    return E_FAIL;
}

}  // namespace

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
        std::ostringstream shown;
        shown << "Shape";
        for (int i = 0; i < own; ++i)
            shown << " | " << join.features.name << "."
                  << features->GetLayerDefn()->GetFieldDefn(i)->GetNameRef();
        for (int i = 0; i < joined; ++i)
            shown << " | " << join.table.name << "." << table->GetLayerDefn()->GetFieldDefn(i)->GetNameRef();
        shown << "\n";
        long long count = 0, listed = 0;
        features->ResetReading();
        for (std::unique_ptr<OGRFeature> feature(features->GetNextFeature()); feature;
             feature.reset(features->GetNextFeature())) {
            CPLErrorReset();
            table->SetAttributeFilter(KeyFilter(join.table, *feature, join.features.key).c_str());
            table->ResetReading();
            std::unique_ptr<OGRFeature> row(table->GetNextFeature());
            if (!row && !join.keepAll) continue;
            ++count;
            if (listed >= rows) {
                if (join.keepAll) break;
                continue;
            }
            ++listed;
            char* wkt = nullptr;
            if (const OGRGeometry* shape = feature->GetGeometryRef()) shape->exportToWkt(&wkt, wkbVariantIso);
            shown << (wkt ? wkt : "(null)");
            CPLFree(wkt);
            for (int i = 0; i < own; ++i) shown << " | " << Cell(feature.get(), i);
            for (int i = 0; i < joined; ++i) shown << " | " << Cell(row.get(), i);
            shown << "\n";
        }
        table->SetAttributeFilter(nullptr);
        if (join.keepAll) count = features->GetFeatureCount();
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
