#pragma once
// The kinds of simple values: their data type's name, the classes of data type and value, and what the
// internal validation checks of an input of that kind.

#include <string_view>

#include "platform/com/Guid.h"

enum class GPKind {
    String,
    File,
    Folder,
    Boolean,
    Long,
    Double,
    Date,
    Workspace,
    Extent,
    FeatureClass,
    Table,
    RasterLayer,
    Layer,
    TableView,
    FeatureLayer,
    RasterDataset,
};

// What must exist for an input value of a kind.
enum class GPExistence {
    None,       // nothing on disk
    File,       // an existing regular file
    Folder,     // an existing folder
    Workspace,  // an existing folder, or a memory workspace ("in_memory", "memory")
    Dataset,    // an existing file or folder
    Layer,      // a layer or table view of the map by name, or an existing file or folder
};

struct GPKindInfo {
    GPKind kind;
    const char16_t* name;
    const CLSID* dataType;
    const CLSID* value;
    GPExistence existence;
};

namespace GPKinds {
const GPKindInfo& Info(GPKind kind);
// The kind whose data type has that name; null for none (list types, composites).
const GPKindInfo* FindByName(std::u16string_view name);
// Kinds whose value is a path (a data element).
bool IsPath(GPKind kind);
// "in_memory" and "memory", in any case.
bool IsMemoryWorkspace(std::u16string_view path);
}  // namespace GPKinds
