#include "platform/dsg/UnitSystem.h"

#include <udunits2.h>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <string_view>

#include "platform/dsg/DsgException.h"
#include "platform/runtime/CfTime.h"

namespace VornDSG {
namespace {

struct Database {
    std::mutex mutex;
    ut_system* system = nullptr;
    std::string source;  // the path it was read from; empty for the installed default
};

Database& Db() {
    static Database db;
    return db;
}

// Reads the database when none is loaded yet or when it came from another place. Caller holds the mutex.
void LoadLocked(Database& db, const std::filesystem::path& path) {
    std::error_code ec;
    const bool useGiven = !path.empty() && std::filesystem::is_regular_file(path, ec);
    const std::string source = useGiven ? path.string() : std::string();
    if (db.system && db.source == source) return;
    ut_set_error_message_handler(ut_ignore);
    ut_system* system = ut_read_xml(useGiven ? source.c_str() : nullptr);
    if (!system) {
        throw Exception(useGiven ? source : std::string("udunits2"), "the units database cannot be read");
    }
    if (db.system) ut_free_system(db.system);
    db.system = system;
    db.source = source;
}

// Converts value from one unit to another; nullopt when either unit is unknown or they are not convertible.
std::optional<double> Convert(const std::string& from, const char* to, double value) {
    Database& db = Db();
    std::lock_guard<std::mutex> lock(db.mutex);
    if (!db.system) LoadLocked(db, {});
    ut_unit* a = ut_parse(db.system, from.c_str(), UT_UTF8);
    ut_unit* b = ut_parse(db.system, to, UT_UTF8);
    std::optional<double> out;
    if (a && b && ut_are_convertible(a, b)) {
        if (cv_converter* cv = ut_get_converter(a, b)) {
            out = cv_convert_double(cv, value);
            cv_free(cv);
        }
    }
    ut_free(a);
    ut_free(b);
    return out;
}

// Units that are never a pressure, told without the database: a time since an epoch and the degrees of
// longitude and latitude, which are most of a sampling-geometry file's units. Loading the database takes
// longer than reading a small file.
bool NeverPressure(const std::string& units) {
    static constexpr std::string_view kDegrees[] = {
        "degrees_east",  "degree_east",  "degrees_E", "degree_E", "degreesE", "degreeE",
        "degrees_north", "degree_north", "degrees_N", "degree_N", "degreesN", "degreeN"};
    return std::find(std::begin(kDegrees), std::end(kDegrees), units) != std::end(kDegrees) ||
           CfTime::IsTimeUnits(units);
}

}  // namespace

void s_InitUDUnits2(const std::filesystem::path& databasePath) {
    Database& db = Db();
    std::lock_guard<std::mutex> lock(db.mutex);
    LoadLocked(db, databasePath);
}

std::optional<double> UnitSystem::MetresPerUnit(const std::string& units) {
    if (units.empty()) return std::nullopt;
    return Convert(units, "m", 1.0);
}

bool UnitSystem::IsPressure(const std::string& units) {
    return PascalInUnits(units).has_value();
}

std::optional<double> UnitSystem::PascalInUnits(const std::string& units) {
    if (units.empty() || NeverPressure(units)) return std::nullopt;
    return Convert("Pa", units.c_str(), 1.0);
}

}  // namespace VornDSG
