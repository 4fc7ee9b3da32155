/*
 * Sorts a workspace path into one of four kinds by its text alone, without looking at the disk,
 * and splits a dataset path into workspace and name. SplitDatasetPath asks WorkspaceKindOf about
 * the workspace part to decide whether an extension belongs to the name.
 */
#include "platform/features/WorkspaceKind.h"

#include <strings.h>

#include <filesystem>

namespace features {

namespace {

// The size check keeps the pointer arithmetic inside text, and the comparison is bounded by length
// because a string_view need not end in a null.
bool EndsWithNoCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    return strncasecmp(text.data() + text.size() - end.size(), end.data(), end.size()) == 0;
}

// A lone "/" is kept, so the root never becomes an empty path.
std::string_view WithoutTrailingSlash(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

}  // namespace

WorkspaceKind WorkspaceKindOf(std::string_view workspacePath) {
    const std::string_view path = WithoutTrailingSlash(workspacePath);
    if (strcasecmp(std::string(path).c_str(), "in_memory") == 0 ||
        strcasecmp(std::string(path).c_str(), "memory") == 0)
        return WorkspaceKind::Memory;
    if (EndsWithNoCase(path, ".gpkg")) return WorkspaceKind::GeoPackage;
    if (EndsWithNoCase(path, ".gdb")) return WorkspaceKind::FileGeodatabase;
    return WorkspaceKind::Folder;
}

const char* WorkspaceKindName(WorkspaceKind kind) {
    switch (kind) {
        case WorkspaceKind::GeoPackage:
            return "GeoPackage";
        case WorkspaceKind::FileGeodatabase:
            return "file geodatabase";
        case WorkspaceKind::Memory:
            return "memory workspace";
        case WorkspaceKind::Folder:
            break;
    }
    return "folder";
}

DatasetPath SplitDatasetPath(std::string_view path) {
    path = WithoutTrailingSlash(path);
    const size_t slash = path.find_last_of("/\\");
    DatasetPath parts;
    // A slash at index 0 keeps one character: "/roads.shp" gives workspace "/" and then name
    // "roads".
    parts.workspace =
        slash == std::string_view::npos ? "." : std::string(path.substr(0, slash == 0 ? 1 : slash));
    parts.name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    // Both extensions are four characters long. In a GeoPackage, geodatabase or memory workspace
    // the name stays whole.
    if (WorkspaceKindOf(parts.workspace) == WorkspaceKind::Folder &&
        (EndsWithNoCase(parts.name, ".shp") || EndsWithNoCase(parts.name, ".dbf")))
        parts.name.resize(parts.name.size() - 4);
    return parts;
}

}  // namespace features
