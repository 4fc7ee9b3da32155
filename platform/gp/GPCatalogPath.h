#pragma once
// A catalog path (a file, a folder, or a dataset inside a workspace) taken apart and put together: its folder
// part, its base name, a file appended, an extension set. Both '/' and '\' separate parts; new parts are
// joined with '/'.

#include <string>
#include <string_view>

#include "platform/com/Types.h"

class GPCatalogPath {
  public:
    GPCatalogPath() = default;
    explicit GPCatalogPath(std::u16string_view path);
    explicit GPCatalogPath(const OLECHAR* path);

    const std::u16string& GetFullPath() const { return path_; }
    // The path without its last part: "/data/a.nc" gives "/data", or "/data/" with the separator flag set. A
    // bare name has an empty folder part.
    std::u16string GetPath(bool withSeparator) const;
    // The last part without its last extension: "/data/a.b.tif" gives "a.b".
    std::u16string GetBaseName() const;
    // The last part as it stands: "a.b.tif".
    std::u16string GetName() const;
    // The last extension without its dot; empty when there is none.
    std::u16string GetExtension() const;
    // Joins name below the path.
    GPCatalogPath& AppendFile(std::u16string_view name);
    // Replaces the last part's extension (or adds one); an empty extension removes it. A leading dot is
    // ignored.
    GPCatalogPath& SetExtension(std::u16string_view extension);

  private:
    // Position of the separator before the last part, or npos. A trailing separator belongs to the folder
    // itself.
    size_t LastSeparator() const;
    size_t NameStart() const;
    // Position of the last part's extension dot, or npos (a leading dot starts a name, not an extension).
    size_t ExtensionDot() const;

    std::u16string path_;
};
