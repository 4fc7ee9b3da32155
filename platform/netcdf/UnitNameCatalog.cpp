/*
 * Builds the list of unit names in two passes over the default units database. The first pass
 * walks its XML files with pugixml and gathers candidate names and symbols in a set, keeping
 * guessed plurals apart. The second asks udunits to parse each candidate and keeps those it
 * accepts. Get runs Load once, on first use, and hands out a pointer to one shared instance, or
 * null with the stored failure code.
 */
#include "platform/netcdf/UnitNameCatalog.h"

#include <udunits2.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <set>

namespace {
struct SystemDeleter {
    void operator()(ut_system* s) const { ut_free_system(s); }
};
using SystemPtr = std::unique_ptr<ut_system, SystemDeleter>;

// Collects the names and symbols of <unit> and <aliases> elements, following <import> to the other files.
class DatabaseReader {
  public:
    explicit DatabaseReader(std::set<std::string>& out) : out_(out) {}

    bool ReadFile(const std::filesystem::path& file, int depth = 0) {
        // The first file has depth 0, so imports may nest eight deep; a ninth level returns false,
        // which travels up and fails the whole load.
        if (depth > 8) return false;  // an import cycle
        pugi::xml_document doc;
        if (!doc.load_file(file.c_str())) return false;
        for (pugi::xml_node child : doc.child("unit-system").children()) {
            const std::string tag = child.name();
            if (tag == "import") {
                std::filesystem::path next = child.text().get();
                // A relative import is resolved against the folder of the file that names it, not
                // the working directory of the process.
                if (next.is_relative()) next = file.parent_path() / next;
                if (!ReadFile(next, depth + 1)) return false;
            } else if (tag == "unit") {
                AddUnit(child);
            }
        }
        return true;
    }

  private:
    void AddUnit(pugi::xml_node unit) {
        AddNamesOf(unit);
        AddNamesOf(unit.child("aliases"));
    }
    void AddNamesOf(pugi::xml_node holder) {
        for (pugi::xml_node name : holder.children("name")) {
            const std::string singular = name.child_value("singular");
            Add(singular);
            // A plural element that is present but blank adds nothing and also stops the regular
            // plural from being formed.
            if (name.child("plural"))
                Add(name.child_value("plural"));
            else if (!singular.empty())
                implicitPlurals_.emplace_back(singular, RegularPlural(singular));
        }
        for (pugi::xml_node symbol : holder.children("symbol")) Add(symbol.child_value());
    }
    void Add(std::string text) {
        const auto first = text.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) return;
        text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
        out_.insert(std::move(text));
    }

    // Owned by the caller and must outlive the reader; as a set it drops names that several files
    // or aliases repeat.
    std::set<std::string>& out_;

  public:
    // Names without a plural element take the regular English plural, as the units database does itself.
    static std::string RegularPlural(const std::string& singular) {
        const auto endsWith = [&](const char* tail) {
            const std::string t = tail;
            return singular.size() >= t.size() &&
                   singular.compare(singular.size() - t.size(), t.size(), t) == 0;
        };
        if (endsWith("s") || endsWith("x") || endsWith("z") || endsWith("ch") || endsWith("sh"))
            return singular + "es";
        // A y after a consonant changes, so "henry" gives "henries", while "day" falls through to
        // "days".
        if (singular.size() > 1 && singular.back() == 'y' &&
            std::string("aeiou").find(singular[singular.size() - 2]) == std::string::npos)
            return singular.substr(0, singular.size() - 1) + "ies";
        return singular + "s";
    }
    // Pairs of singular and guessed plural, held back from the set until Load has tested them
    // against the database.
    std::vector<std::pair<std::string, std::string>> implicitPlurals_;
};
}  // namespace

HRESULT UnitNameCatalog::Get(const UnitNameCatalog** catalog) {
    if (catalog == nullptr) return E_POINTER;
    static UnitNameCatalog instance;
    // Load works on the instance, so this static has to come after it; its initialisation runs
    // once even when several threads call Get together.
    static const HRESULT loaded = instance.Load();
    *catalog = SUCCEEDED(loaded) ? &instance : nullptr;
    return loaded;
}

HRESULT UnitNameCatalog::Load() {
    // Failed parses are expected below, and udunits would print a message for each; the handler
    // applies to the whole process.
    ut_set_error_message_handler(ut_ignore);
    SystemPtr system(ut_read_xml(nullptr));
    if (!system) return E_FAIL;
    ut_status status = UT_SUCCESS;
    const char* path = ut_get_path_xml(nullptr, &status);
    if (path == nullptr) return E_FAIL;
    path_ = path;

    std::set<std::string> candidates;
    DatabaseReader reader(candidates);
    if (!reader.ReadFile(path_) || candidates.empty()) return E_FAIL;
    // An implicit plural counts when the database reads it as the same unit as its singular.
    for (const auto& [singular, plural] : reader.implicitPlurals_) {
        ut_unit* one = ut_parse(system.get(), singular.c_str(), UT_UTF8);
        ut_unit* many = ut_parse(system.get(), plural.c_str(), UT_UTF8);
        if (one && many && ut_compare(one, many) == 0) candidates.insert(plural);
        ut_free(one);
        ut_free(many);
    }

    // Keep only what the database parses back, and nothing that would break a comma-separated list.
    for (const std::string& name : candidates) {
        if (name.find(',') != std::string::npos) continue;
        ut_unit* unit = ut_parse(system.get(), name.c_str(), UT_UTF8);
        if (unit == nullptr) continue;
        ut_free(unit);
        // The set is walked in byte order, which leaves names_ sorted and free of duplicates.
        names_.push_back(name);
    }
    return names_.empty() ? E_FAIL : S_OK;
}
