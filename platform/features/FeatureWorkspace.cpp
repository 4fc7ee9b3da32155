/*
 * Opens or creates GDAL datasets as workspaces and adds, finds and removes the layers in them,
 * with the driver chosen by the kind that the path shows. OpenForWriting is the only way to get a
 * workspace; both public creation methods check for a shape field, then share Create, which
 * refuses a name in use before FeatureClass makes the layer. The static functions take a whole
 * dataset path and split it first. One flag per workspace tells whether its transaction is open.
 */
#include "platform/features/FeatureWorkspace.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <strings.h>

#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/features/FeatureClass.h"
#include "platform/features/FeatureError.h"
#include "platform/features/GdalLibrary.h"
#include "platform/features/SpatialReference.h"

namespace fs = std::filesystem;

namespace features {

namespace {

// GDALClose also flushes what the dataset still has to write, so the last owner letting go
// completes the file.
struct DatasetCloser {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};

const char* DriverOf(WorkspaceKind kind) {
    switch (kind) {
        case WorkspaceKind::GeoPackage:
            return "GPKG";
        case WorkspaceKind::FileGeodatabase:
            return "OpenFileGDB";
        case WorkspaceKind::Memory:
            return "Memory";
        case WorkspaceKind::Folder:
            break;
    }
    // The folder kind ends here: the shapefile driver also writes layers without geometry, as a
    // lone .dbf.
    return "ESRI Shapefile";
}

// The lock keeps two threads from each making a dataset on first use. The static pointer holds a
// share until the process ends, so the layers outlive the workspaces opened on them.
std::shared_ptr<GDALDataset> MemoryDataset() {
    static std::mutex lock;
    static std::shared_ptr<GDALDataset> dataset;
    std::lock_guard<std::mutex> guard(lock);
    if (!dataset) {
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("Memory");
        GDALDataset* made = driver ? driver->Create("memory", 0, 0, 0, GDT_Unknown, nullptr) : nullptr;
        if (made == nullptr) ThrowGdalError("the memory workspace cannot be made");
        dataset.reset(made, DatasetCloser());
    }
    return dataset;
}

std::shared_ptr<GDALDataset> OpenFile(WorkspaceKind kind, const std::string& path) {
    // The list, ended by a null, limits GDAL to this one driver, so a file of another format fails
    // here instead of opening as something else.
    const char* drivers[] = {DriverOf(kind), nullptr};
    CPLErrorReset();
    GDALDataset* opened = GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, drivers);
    if (opened == nullptr) ThrowGdalError(path + " cannot be opened as a " + WorkspaceKindName(kind));
    return std::shared_ptr<GDALDataset>(opened, DatasetCloser());
}

std::shared_ptr<GDALDataset> CreateFile(WorkspaceKind kind, const std::string& path) {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(DriverOf(kind));
    // Drops any earlier message, which ThrowGdalError would otherwise append as the cause when the
    // driver is absent or fails without a text.
    CPLErrorReset();
    GDALDataset* made = driver ? driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr) : nullptr;
    if (made == nullptr)
        ThrowGdalError(path + " cannot be created as a " + std::string(WorkspaceKindName(kind)));
    return std::shared_ptr<GDALDataset>(made, DatasetCloser());
}

// A shapefile's or dBASE file's companions.
bool RemoveFolderDataset(const std::string& folder, const std::string& name) {
    bool removed = false;
    for (const char* extension :
         {".shp", ".shx", ".dbf", ".prj", ".cpg", ".qix", ".sbn", ".sbx", ".shp.xml"}) {
        const fs::path file = fs::path(folder) / (name + extension);
        std::error_code ec;
        // symlink_status does not follow links, so a link whose target is gone still counts as
        // present and is removed.
        if (!fs::exists(fs::symlink_status(file, ec))) continue;
        if (!fs::remove(file, ec) || ec)
            throw FeatureError(file.string() + " cannot be removed: " + ec.message());
        removed = true;
    }
    return removed;
}

}  // namespace

FeatureWorkspace::FeatureWorkspace(WorkspaceKind kind, std::string path, std::shared_ptr<GDALDataset> dataset)
    : kind_(kind), path_(std::move(path)), dataset_(std::move(dataset)) {}

FeatureWorkspace::~FeatureWorkspace() = default;

std::shared_ptr<FeatureWorkspace> FeatureWorkspace::OpenForWriting(const std::string& path) {
    EnsureGdalDrivers();
    const WorkspaceKind kind = WorkspaceKindOf(path);
    std::shared_ptr<GDALDataset> dataset;
    std::error_code ec;
    if (kind == WorkspaceKind::Memory) {
        dataset = MemoryDataset();
    } else if (kind == WorkspaceKind::Folder) {
        // With an error code the test gives false instead of throwing a filesystem error, so an
        // unreadable path also ends in a FeatureError.
        if (!fs::is_directory(path, ec)) throw FeatureError(path + " is no folder");
        // Create on a folder opens it for new shapefiles without reading the ones it holds.
        dataset = CreateFile(kind, path);
    } else {
        dataset = fs::exists(path, ec) ? OpenFile(kind, path) : CreateFile(kind, path);
    }
    // The constructor is private and out of reach of std::make_shared, hence the plain new.
    return std::shared_ptr<FeatureWorkspace>(new FeatureWorkspace(kind, path, std::move(dataset)));
}

std::string FeatureWorkspace::DatasetPathOf(const std::string& name, bool featureClass) const {
    std::string path = path_ + "/" + name;
    if (kind_ == WorkspaceKind::Folder) path += featureClass ? ".shp" : ".dbf";
    return path;
}

std::shared_ptr<FeatureClass> FeatureWorkspace::CreateFeatureClass(const std::string& name,
                                                                   const Fields& fields) {
    if (fields.ShapeField() < 0) throw FeatureError("the feature class " + name + " has no shape field");
    return Create(name, fields);
}

std::shared_ptr<FeatureClass> FeatureWorkspace::CreateTable(const std::string& name, const Fields& fields) {
    if (fields.ShapeField() >= 0) throw FeatureError("the table " + name + " has a shape field");
    return Create(name, fields);
}

std::shared_ptr<FeatureClass> FeatureWorkspace::Create(const std::string& name, const Fields& fields) {
    const std::string where = DatasetPathOf(name, fields.ShapeField() >= 0);
    // A folder is also checked on disk, because its dataset was opened without reading the files
    // already there. Either a .shp or a .dbf of the name counts, so a table cannot take the name
    // of a feature class.
    if (LayerIndex(name) >= 0 || (kind_ == WorkspaceKind::Folder && DatasetExists(where)))
        throw FeatureError(where + " already exists");
    // shared_from_this needs a workspace already held by a shared_ptr, which OpenForWriting
    // guarantees.
    return FeatureClass::Create(shared_from_this(), name, fields);
}

// Compares without regard to case: with a layer "Roads", asking for "roads" finds it.
int FeatureWorkspace::LayerIndex(const std::string& name) const {
    for (int i = 0; i < dataset_->GetLayerCount(); ++i) {
        OGRLayer* layer = dataset_->GetLayer(i);
        if (layer != nullptr && strcasecmp(layer->GetName(), name.c_str()) == 0) return i;
    }
    return -1;
}

bool FeatureWorkspace::DeleteDataset(const std::string& name) {
    const int index = LayerIndex(name);
    if (index >= 0) {
        CPLErrorReset();
        if (dataset_->DeleteLayer(index) != OGRERR_NONE)
            ThrowGdalError(DatasetPathOf(name, true) + " cannot be removed");
        if (kind_ != WorkspaceKind::Folder) return true;
    }
    // In a folder the files are removed whether or not the dataset knew the layer, which also
    // clears companions left after DeleteLayer. The result is true when either step removed
    // something; for the other kinds a missing layer gives false.
    return kind_ == WorkspaceKind::Folder && (RemoveFolderDataset(path_, name) || index >= 0);
}

void FeatureWorkspace::BeginTransaction(const std::string& what) {
    if (transactionOpen_) return;
    CPLErrorReset();
    // FALSE declines GDAL's slow emulation of transactions, so a driver that has nothing else
    // throws here and the flag stays false.
    if (dataset_->StartTransaction(FALSE) != OGRERR_NONE) ThrowGdalError(what + ": no transaction");
    transactionOpen_ = true;
}

void FeatureWorkspace::CommitTransaction(const std::string& what) {
    if (!transactionOpen_) return;
    // Cleared before the commit, so that after a failed one the next BeginTransaction starts
    // afresh instead of joining a transaction taken for open.
    transactionOpen_ = false;
    CPLErrorReset();
    if (dataset_->CommitTransaction() != OGRERR_NONE) ThrowGdalError("rows cannot be written to " + what);
}

bool FeatureWorkspace::DatasetExists(const std::string& datasetPath) {
    EnsureGdalDrivers();
    const DatasetPath parts = SplitDatasetPath(datasetPath);
    const WorkspaceKind kind = WorkspaceKindOf(parts.workspace);
    std::error_code ec;
    switch (kind) {
        case WorkspaceKind::Folder:
            return fs::exists(fs::path(parts.workspace) / (parts.name + ".shp"), ec) ||
                   fs::exists(fs::path(parts.workspace) / (parts.name + ".dbf"), ec);
        case WorkspaceKind::Memory:
            return MemoryDataset()->GetLayerByName(parts.name.c_str()) != nullptr;
        case WorkspaceKind::GeoPackage:
        case WorkspaceKind::FileGeodatabase:
            break;
    }
    // A missing file is answered without asking GDAL, and nothing is created by the question.
    if (!fs::exists(parts.workspace, ec)) return false;
    const char* drivers[] = {DriverOf(kind), nullptr};
    CPLErrorReset();
    std::unique_ptr<GDALDataset, DatasetCloser> dataset(
        GDALDataset::Open(parts.workspace.c_str(), GDAL_OF_VECTOR, drivers));
    // A file that does not open counts as holding no dataset; its message is cleared so that it
    // cannot turn up as the cause of a later, unrelated error.
    CPLErrorReset();
    return dataset && dataset->GetLayerByName(parts.name.c_str()) != nullptr;
}

bool FeatureWorkspace::DeleteDatasetAt(const std::string& datasetPath) {
    // Asked first because OpenForWriting would create a missing GeoPackage or geodatabase, and
    // would throw for a missing folder, where the answer is simply false.
    if (!DatasetExists(datasetPath)) return false;
    const DatasetPath parts = SplitDatasetPath(datasetPath);
    return OpenForWriting(parts.workspace)->DeleteDataset(parts.name);
}

}  // namespace features
