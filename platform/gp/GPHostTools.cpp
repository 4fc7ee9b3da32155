/*
 * Keeps a process-wide table of tools by name, compared without regard to case. Each operation
 * holds the table's lock for its whole scan, and Find hands back the entry's tool, or null for an
 * unknown name.
 */
#include "platform/gp/GPHostTools.h"

#include <mutex>
#include <utility>

#include "platform/gp/GPText.h"

namespace {
struct Table {
    std::mutex lock;
    std::vector<std::pair<std::u16string, GPHostTool>> tools;
};

// Built on first use, so registration also works during static initialisation.
Table& Tools() {
    static Table table;
    return table;
}
}  // namespace

namespace GPHostTools {

void Register(std::u16string_view name, GPHostTool tool) {
    std::lock_guard guard(Tools().lock);
    for (auto& entry : Tools().tools) {
        // Replacing the entry keeps one per name, which lets Unregister stop at its first match.
        if (GPText::EqualNoCase(entry.first, name)) {
            entry.second = tool;
            return;
        }
    }
    Tools().tools.emplace_back(std::u16string(name), tool);
}

void Unregister(std::u16string_view name) {
    std::lock_guard guard(Tools().lock);
    auto& tools = Tools().tools;
    for (auto it = tools.begin(); it != tools.end(); ++it) {
        if (GPText::EqualNoCase(it->first, name)) {
            tools.erase(it);
            return;
        }
    }
}

GPHostTool Find(std::u16string_view name) {
    std::lock_guard guard(Tools().lock);
    for (const auto& entry : Tools().tools) {
        if (GPText::EqualNoCase(entry.first, name)) return entry.second;
    }
    return nullptr;
}

}  // namespace GPHostTools
