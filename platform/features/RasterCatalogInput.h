#pragma once
// A raster catalog: a tile index as gdaltindex makes it (vector data whose "location" field holds each
// raster's path, relative to the index's folder when not absolute), with the index's other fields as the
// attributes of each raster. The rasters themselves are opened one at a time, when asked for.

#include <memory>
#include <string>
#include <vector>

#include "platform/features/RasterInput.h"
#include "platform/features/TableInput.h"

namespace features {

struct RasterCatalogEntry {
    std::string path;
    std::vector<TableInputValue> values;  // in the order of the catalog's fields
};

class RasterCatalogInput {
  public:
    // Throws ExportInputError when the path is not vector data with a "location" field, or the index is
    // empty.
    static std::unique_ptr<RasterCatalogInput> Open(const std::string& path);

    const std::string& Path() const { return path_; }
    // The attribute fields (every field but "location").
    const std::vector<TableInputField>& Fields() const { return fields_; }
    const std::vector<RasterCatalogEntry>& Entries() const { return entries_; }
    // The raster of entry index; throws ExportInputError when it does not open.
    std::unique_ptr<RasterInput> OpenRaster(std::size_t index) const;

  private:
    std::string path_;
    std::vector<TableInputField> fields_;
    std::vector<RasterCatalogEntry> entries_;
};

}  // namespace features
