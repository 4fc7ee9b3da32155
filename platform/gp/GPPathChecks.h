#pragma once
// Whether what a path names exists, as the kinds of GPExistence ask.

#include <string>
#include <string_view>

#include "platform/gp/GPKinds.h"

struct IGPEnvironmentNames;

namespace GPPathChecks {
bool FileExists(std::u16string_view path);
bool FolderExists(std::u16string_view path);
bool PathExists(std::u16string_view path);
// A dataset inside a file: a path whose folder part is an existing file ("x.gpkg/table", "x.tif/Band_2").
bool MemberOfFile(std::u16string_view path);
// names (may be null) holds the layers and table views of the map.
bool Exists(GPExistence rule, std::u16string_view path, IGPEnvironmentNames* names);
// Why the system cannot look at path, in its own words ("Permission denied", "File name too long", "Too many
// levels of symbolic links"); empty when it can, or when the path is merely absent.
std::u16string AccessProblem(std::u16string_view path);
// What path names when that is no regular file and no folder ("a FIFO", "a character device", ..., as
// FileKindName says); otherwise empty. Reading such a file may block or never end.
std::u16string SpecialFileKind(std::u16string_view path);
// The folder that would hold path ("." for a bare name).
std::u16string ParentFolder(std::u16string_view path);
}  // namespace GPPathChecks
