#pragma once
// A workspace of feature classes and tables, opened for writing through GDAL's driver for its kind (see
// WorkspaceKind.h). A GeoPackage or file geodatabase that does not exist yet is created when it is opened
// for writing; a folder must exist. The memory workspace is one GDAL Memory dataset for the whole process.

#include <memory>
#include <string>

#include "platform/features/Fields.h"
#include "platform/features/WorkspaceKind.h"

class GDALDataset;

namespace features {

class FeatureClass;

class FeatureWorkspace : public std::enable_shared_from_this<FeatureWorkspace> {
  public:
    // Throws a FeatureError naming the path when it cannot be opened or created.
    static std::shared_ptr<FeatureWorkspace> OpenForWriting(const std::string& path);
    ~FeatureWorkspace();

    WorkspaceKind Kind() const { return kind_; }
    const std::string& Path() const { return path_; }
    // The path a dataset of this workspace has: the workspace, "/", the name (and ".shp" for a feature class
    // in a folder, ".dbf" for a table there).
    std::string DatasetPathOf(const std::string& name, bool featureClass) const;

    // The fields are those the tools describe: one ObjectID field (the dataset's identifier column), at
    // most one Geometry field (its geometry column, with the definition), the others in order. Throws a
    // FeatureError for what the driver refuses; nothing is left behind then.
    std::shared_ptr<FeatureClass> CreateFeatureClass(const std::string& name, const Fields& fields);
    std::shared_ptr<FeatureClass> CreateTable(const std::string& name, const Fields& fields);
    // Removes a dataset (a feature class or table of that name); false when there was none. Throws when it
    // exists and cannot be removed.
    bool DeleteDataset(const std::string& name);

    // Whether a dataset of the name exists at a path of any workspace kind (a workspace that does not exist
    // holds none).
    static bool DatasetExists(const std::string& datasetPath);
    // Removes the dataset at a path; false when there was none. Throws when it cannot be removed.
    static bool DeleteDatasetAt(const std::string& datasetPath);

    GDALDataset* Dataset() const { return dataset_.get(); }
    // The inserters of the workspace's datasets share one transaction of its dataset (GeoPackage allows one
    // at a time): Begin starts it unless it is open, Commit ends it, for every inserter. Throws a
    // FeatureError naming `what` when GDAL refuses.
    void BeginTransaction(const std::string& what);
    void CommitTransaction(const std::string& what);
    bool TransactionOpen() const { return transactionOpen_; }

  private:
    FeatureWorkspace(WorkspaceKind kind, std::string path, std::shared_ptr<GDALDataset> dataset);
    std::shared_ptr<FeatureClass> Create(const std::string& name, const Fields& fields);
    int LayerIndex(const std::string& name) const;

    WorkspaceKind kind_;
    std::string path_;
    std::shared_ptr<GDALDataset> dataset_;
    bool transactionOpen_ = false;
};

}  // namespace features
