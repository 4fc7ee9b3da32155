#include "platform/runtime/StringTableRegistry.h"

#include <cstring>
#include <map>
#include <mutex>

#include "platform/com/WinError.h"

namespace {
struct Tables {
    std::mutex lock;
    std::map<HMODULE, std::map<UINT, std::u16string>> byModule;
};

Tables& TheTables() {
    static auto* tables = new Tables();  // never destroyed: modules unregister during static destruction
    return *tables;
}

int Fail(LONG code) {
    SetLastError(static_cast<DWORD>(code));
    return 0;
}
}  // namespace

namespace StringTableRegistry {
void Register(HMODULE module, std::vector<std::pair<UINT, std::u16string>> table) {
    std::map<UINT, std::u16string> texts;
    for (auto& [id, text] : table) texts[id] = std::move(text);
    Tables& t = TheTables();
    std::lock_guard<std::mutex> guard(t.lock);
    t.byModule[module] = std::move(texts);
}

void Unregister(HMODULE module) {
    Tables& t = TheTables();
    std::lock_guard<std::mutex> guard(t.lock);
    t.byModule.erase(module);
}

std::optional<std::u16string> Lookup(HMODULE module, UINT id) {
    Tables& t = TheTables();
    std::lock_guard<std::mutex> guard(t.lock);
    auto m = t.byModule.find(module);
    if (m == t.byModule.end()) return std::nullopt;
    auto s = m->second.find(id);
    if (s == m->second.end()) return std::nullopt;
    return s->second;
}
}  // namespace StringTableRegistry

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
    if (buffer == nullptr || size < 0) return Fail(ERROR_INVALID_PARAMETER);
    Tables& t = TheTables();
    std::lock_guard<std::mutex> guard(t.lock);
    auto m = t.byModule.find(module);
    if (m == t.byModule.end()) return Fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    auto s = m->second.find(id);
    if (s == m->second.end()) return Fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    const std::u16string& text = s->second;
    if (size == 0) {
        *reinterpret_cast<const OLECHAR**>(buffer) = text.c_str();
        return static_cast<int>(text.size());
    }
    std::size_t n = text.size();
    if (n + 1 > static_cast<std::size_t>(size)) {
        n = static_cast<std::size_t>(size) - 1;
        SetLastError(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    }
    std::memcpy(buffer, text.data(), n * sizeof(OLECHAR));
    buffer[n] = 0;
    return static_cast<int>(n);
}
