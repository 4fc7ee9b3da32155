#pragma once
// A feature class or table created in a workspace: its fields as created (with the aliases asked for, kept
// in the dataset where the format keeps them), its spatial reference, new buffers and inserters, load-only
// mode and bulk writing.
//
// Aliases are stored by GeoPackage (the "name" of gpkg_data_columns, the schema extension), file geodatabase
// and memory workspaces; shapefiles and dBASE files have no place for them. A file geodatabase of GDAL 3.6
// has no 64-bit integers (GDAL stores such fields as doubles), and shapefiles and dBASE files keep dates
// without their time of day.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/features/Fields.h"

class OGRLayer;

namespace features {

class FeatureWorkspace;
class FeatureBuffer;
class BufferedInserter;
class SpatialReference;

class FeatureClass {
  public:
    // Throws a FeatureError for what the driver refuses; a layer made part-way is removed again.
    static std::shared_ptr<FeatureClass> Create(std::shared_ptr<FeatureWorkspace> workspace,
                                                const std::string& name, const Fields& fields);
    ~FeatureClass();

    const std::string& Name() const { return name_; }
    std::string Path() const;
    const Fields& GetFields() const { return fields_; }
    bool IsTable() const { return fields_.ShapeField() < 0; }
    // Null for a table.
    std::shared_ptr<const SpatialReference> Reference() const;
    const std::shared_ptr<FeatureWorkspace>& Workspace() const { return workspace_; }

    std::unique_ptr<FeatureBuffer> CreateBuffer() const;
    // Inserts through transactions of the bulk-write batch (one per batch where the format has
    // transactions).
    std::unique_ptr<BufferedInserter> OpenInserter();

    // Load-only mode: indexes are built once when it ends, not kept up while rows come in. A GeoPackage
    // feature class gets its spatial index when the mode is switched off, so writers switch it off once
    // after their last row.
    void SetLoadOnlyMode(bool on);
    // Rows per transaction while bulk writing; 0 ends bulk writing (rows then go in one transaction per
    // inserter flush).
    void SetBulkWriteBatch(int rows) { bulkBatch_ = rows; }
    int BulkWriteBatch() const { return bulkBatch_; }

    // The GDAL field of each field of GetFields(): -1 for the identifier and shape fields.
    const std::vector<int>& OgrFieldIndexes() const { return ogrIndex_; }
    OGRLayer* Layer() const { return layer_; }

  private:
    FeatureClass(std::shared_ptr<FeatureWorkspace> workspace, std::string name);
    void MakeLayer(const Fields& fields);
    void AddField(const Field& field);
    void BuildSpatialIndex();
    void StoreGeoPackageAlias(const std::string& column, const std::string& alias);

    std::shared_ptr<FeatureWorkspace> workspace_;
    std::string name_;
    OGRLayer* layer_ = nullptr;
    Fields fields_;
    std::vector<int> ogrIndex_;
    std::vector<std::pair<std::string, std::string>> pendingAliases_;  // GeoPackage column, alias
    std::shared_ptr<const SpatialReference> reference_;
    bool loadOnly_ = false;
    bool deferredIndex_ = false;
    bool geoPackageSchema_ = false;
    int bulkBatch_ = 0;
};

}  // namespace features
