#pragma once
// Which of GDAL's drivers a workspace path stands for: a .gpkg file (GeoPackage), a .gdb folder (file
// geodatabase, OpenFileGDB), "in_memory" or "memory" in any case (GDAL's Memory driver, for the process's
// life) and any other folder (a shapefile per feature class, a dBASE file per table).

#include <string>
#include <string_view>

namespace features {

enum class WorkspaceKind { Folder, GeoPackage, FileGeodatabase, Memory };

WorkspaceKind WorkspaceKindOf(std::string_view workspacePath);
// "folder", "GeoPackage", "file geodatabase", "memory workspace".
const char* WorkspaceKindName(WorkspaceKind kind);

// A dataset path taken apart: the workspace and the dataset's name within it (for a folder, the file's name
// without its .shp or .dbf extension).
struct DatasetPath {
    std::string workspace;
    std::string name;
};
DatasetPath SplitDatasetPath(std::string_view path);

}  // namespace features
