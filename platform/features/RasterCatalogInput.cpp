/*
 * Loads a tile index into memory: the location column becomes the path of each entry, the other
 * columns its attributes. The same column is left out of the fields and of each entry's values,
 * which keeps the two in step. The table is needed only while Open runs, and no raster is opened
 * before OpenRaster, so a path that leads nowhere shows up only then.
 */
#include "platform/features/RasterCatalogInput.h"

#include <strings.h>

#include <filesystem>

#include "platform/features/ExportInputError.h"

namespace features {
namespace {

constexpr const char* kLocationField = "location";

std::string Resolve(const std::string& index, const std::string& location) {
    const std::filesystem::path tile(location);
    if (tile.is_absolute()) return location;
    // For the index "/data/tiles/index.shp", "../dem/a.tif" gives "/data/dem/a.tif". Only the text
    // is worked on; the disk is not consulted.
    return (std::filesystem::path(index).parent_path() / tile).lexically_normal().string();
}

}  // namespace

std::unique_ptr<RasterCatalogInput> RasterCatalogInput::Open(const std::string& path) {
    const std::unique_ptr<TableInput> table = TableInput::Open(path);
    const std::vector<TableInputField>& fields = table->Fields();
    // The field count stands for "not found". Names match in either case, and the last match wins.
    size_t location = fields.size();
    for (size_t i = 0; i < fields.size(); ++i)
        if (strcasecmp(fields[i].name.c_str(), kLocationField) == 0) location = i;
    if (location == fields.size() || fields[location].kind != TableFieldKind::Text)
        throw ExportInputError(path + " is not a raster catalog: it has no text field \"location\"");
    auto catalog = std::make_unique<RasterCatalogInput>();
    catalog->path_ = path;
    for (size_t i = 0; i < fields.size(); ++i)
        if (i != location) catalog->fields_.push_back(fields[i]);
    table->IgnoreGeometry();
    TableInputRow row;
    while (table->Next(row)) {
        const auto* text = std::get_if<std::string>(&row.values[location]);
        // Rows without a location are skipped, so an entry's index can be lower than its row's
        // place in the table.
        if (text == nullptr || text->empty()) continue;
        RasterCatalogEntry entry{Resolve(path, *text), {}};
        for (size_t i = 0; i < row.values.size(); ++i)
            if (i != location) entry.values.push_back(row.values[i]);
        catalog->entries_.push_back(std::move(entry));
    }
    if (catalog->entries_.empty()) throw ExportInputError(path + " is a raster catalog without rasters");
    return catalog;
}

std::unique_ptr<RasterInput> RasterCatalogInput::OpenRaster(std::size_t index) const {
    if (index >= entries_.size()) throw ExportInputError(path_ + ": no raster " + std::to_string(index));
    return RasterInput::Open(entries_[index].path);
}

}  // namespace features
