#pragma once
// Whether what a path names exists, as the kinds of GPExistence ask.

#include <string_view>

#include "platform/gp/GPKinds.h"

struct IGPEnvironmentNames;

namespace GPPathChecks {
bool FileExists(std::u16string_view path);
bool FolderExists(std::u16string_view path);
bool PathExists(std::u16string_view path);
// names (may be null) holds the layers and table views of the map.
bool Exists(GPExistence rule, std::u16string_view path, IGPEnvironmentNames* names);
// The folder that would hold path ("." for a bare name).
std::u16string ParentFolder(std::u16string_view path);
}  // namespace GPPathChecks
