/*
 * Answers existence questions by asking the file system, with paths converted from UTF-16 to UTF-8
 * first. Exists picks the test for a rule and combines the smaller checks, which rest on StatusOf.
 * AccessProblem and SpecialFileKind call stat directly because they need the error number or the
 * file mode. Nothing is cached, so an answer can be out of date as soon as the file system
 * changes.
 */
#include "platform/gp/GPPathChecks.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/com/RegularFileText.h"
#include "platform/com/TextEncoding.h"
#include "platform/gp/GPText.h"
#include "platform/gp/IGPEnvironment.h"

namespace fs = std::filesystem;

namespace GPPathChecks {

// The error_code overload puts a failed lookup into the returned status instead of throwing. An
// empty path counts as not found without a system call.
static fs::file_status StatusOf(std::u16string_view path) {
    std::error_code ec;
    if (path.empty()) return fs::file_status(fs::file_type::not_found);
    return fs::status(fs::path(TextEncoding::Utf16ToUtf8(path)), ec);
}

// True for whatever exists and is no folder, so a FIFO or device passes too; SpecialFileKind tells
// those apart.
bool FileExists(std::u16string_view path) {
    const auto status = StatusOf(path);
    return fs::exists(status) && !fs::is_directory(status);
}

bool FolderExists(std::u16string_view path) {
    return fs::is_directory(StatusOf(path));
}

bool PathExists(std::u16string_view path) {
    return fs::exists(StatusOf(path));
}

static bool NameInUse(std::u16string_view name, IGPEnvironmentNames* names) {
    if (names == nullptr || name.empty()) return false;
    VARIANT_BOOL available = VARIANT_TRUE;
    // TestName needs a terminated string, which a view does not promise. A failed call counts as
    // "not in use".
    const std::u16string text(name);
    return SUCCEEDED(names->TestName(text.c_str(), 0, &available)) && available == VARIANT_FALSE;
}

// For "x.gpkg/table" the last slash is at 6, so "x.gpkg" must be an existing file. "/table" has no
// file part and "x.gpkg/" no member name, so both are refused.
bool MemberOfFile(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(u'/');
    return slash != std::u16string_view::npos && slash > 0 && slash + 1 < path.size() &&
           FileExists(path.substr(0, slash));
}

// A GeoPackage file, or a GeoPackage or file geodatabase that writing creates in an existing folder.
bool NewDatabaseWorkspace(std::u16string_view path) {
    const auto endsWith = [&](std::u16string_view end) {
        // The strict size test demands a name before the ending: "a.GDB" matches ".gdb", while
        // ".gdb" alone does not.
        return path.size() > end.size() && GPText::EqualNoCase(path.substr(path.size() - end.size()), end);
    };
    if (endsWith(u".gpkg"))
        return FileExists(path) || (!PathExists(path) && FolderExists(ParentFolder(path)));
    // A .gdb path that already exists is refused here; Exists accepts an existing folder through
    // FolderExists before it gets this far.
    return endsWith(u".gdb") && !PathExists(path) && FolderExists(ParentFolder(path));
}

bool Exists(GPExistence rule, std::u16string_view path, IGPEnvironmentNames* names) {
    switch (rule) {
        case GPExistence::None:
            return true;
        case GPExistence::File:
            return FileExists(path);
        case GPExistence::Folder:
            return FolderExists(path);
        case GPExistence::Workspace:
            return GPKinds::IsMemoryWorkspace(path) || FolderExists(path) || NewDatabaseWorkspace(path);
        case GPExistence::Dataset:
            return PathExists(path) || MemberOfFile(path);
        case GPExistence::Layer:
            // The text may be a layer name in the map rather than a path, so the names are tried
            // before the file system.
            return NameInUse(path, names) || PathExists(path) || MemberOfFile(path);
    }
    return false;
}

std::u16string AccessProblem(std::u16string_view path) {
    struct stat info {};
    if (path.empty() || ::stat(TextEncoding::Utf16ToUtf8(path).c_str(), &info) == 0) return {};
    // Both codes mean absent. ENOTDIR arises for "x.gpkg/table", where a file stands in the place
    // of a folder, and such a dataset path must not be reported as an access problem.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return TextEncoding::Utf8ToUtf16(std::strerror(errno));
}

std::u16string SpecialFileKind(std::u16string_view path) {
    struct stat info {};
    if (path.empty() || ::stat(TextEncoding::Utf16ToUtf8(path).c_str(), &info) != 0) return {};
    // stat follows symbolic links, so a link to a regular file or folder is not special.
    if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return {};
    return TextEncoding::Utf8ToUtf16(FileKindName(info.st_mode));
}

// "a/b.gdb" gives "a", and "b.gdb" gives "." because its parent path is empty.
std::u16string ParentFolder(std::u16string_view path) {
    const fs::path parent = fs::path(TextEncoding::Utf16ToUtf8(path)).parent_path();
    return parent.empty() ? u"." : TextEncoding::Utf8ToUtf16(parent.string());
}

}  // namespace GPPathChecks
