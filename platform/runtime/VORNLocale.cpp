#include "platform/runtime/VORNLocale.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/runtime/File.h"
#include "platform/runtime/UTF8Util.h"

namespace {
bool IsLanguageName(const std::string& s) {
    if (s.empty() || s.size() > 16) return false;
    int underscores = 0;
    for (char c : s) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (c == '_')
            ++underscores;
        else if (!alnum)
            return false;
    }
    return underscores <= 1 && s.front() != '_' && s.back() != '_';
}

std::string ModulePath(HMODULE module) {
    std::vector<OLECHAR> buffer(260);
    DWORD n = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    while (n >= buffer.size()) {
        buffer.resize(n);
        n = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    }
    return UTF8Util::ToUtf8(std::u16string_view(buffer.data(), n));
}
}  // namespace

namespace VORNLocale {
std::vector<std::string> CandidateLanguages() {
    std::string value;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(name); v && *v) {
            value = v;
            break;
        }
    }
    const std::size_t cut = value.find_first_of(".@");
    if (cut != std::string::npos) value.resize(cut);
    std::vector<std::string> r;
    if (value == "C" || value == "POSIX" || !IsLanguageName(value)) return r;
    r.push_back(value);
    const std::size_t underscore = value.find('_');
    if (underscore != std::string::npos) r.push_back(value.substr(0, underscore));
    return r;
}

HMODULE LoadLocalizedRes(HMODULE module) {
    const std::string path = ModulePath(module);
    if (path.empty()) return nullptr;
    const std::filesystem::path modulePath(path);
    std::string base = modulePath.filename().string();
    if (base.size() > 3 && base.compare(base.size() - 3, 3, ".so") == 0) base.resize(base.size() - 3);
    for (const std::string& language : CandidateLanguages()) {
        const std::filesystem::path candidate = modulePath.parent_path() / language / (base + ".res.so");
        if (!File(FileSystemPath::FromPath(candidate)).IsRegularFile()) continue;
        if (HMODULE loaded = LoadLibraryW(UTF8Util::ToUtf16(candidate.string()).c_str())) return loaded;
    }
    return nullptr;
}
}  // namespace VORNLocale
